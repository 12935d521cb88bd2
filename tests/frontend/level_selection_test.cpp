// Level selection: the lock pass per mode, picking a level, the back button, and `var` outliving
// the menu scene.
#include <gtest/gtest.h>

#include "flow/preferences.h"
#include "frontend/level_selection.h"
#include "frontend/main_menu_ui_manager.h"
#include "support/test_world.h"
#include "platform/ads/ad_service.h"

namespace gw {
namespace {

// A level button as authored: disabled, with its padlock shown.
std::string button(int i) {
    // A disabled button with a visible lock is the state the lock pass has to change, so a button
    // it leaves alone reads as locked.
    return R"({"name":"L)" + std::to_string(i) + R"(","components":[{"type":"Rect"},{"type":"Image"},
      {"type":"Button","fields":{"enabled":false}}],"children":[{"name":"Number"},{"name":"lock"}]})";
}

// Builds a menu with four buttons on mode 1's page and three on mode 2's. The names L1 to L3 occur
// on both pages, so the levels lists use full paths. The comma goes in front of each entry but the
// first, because JSON allows none after the last.
std::string scene() {
    std::string page1, page2, levels, levelsTwo;
    for (int i = 1; i <= 4; ++i) {
        page1 += (i > 1 ? "," : "") + button(i);
        levels += std::string(i > 1 ? "," : "") + "\"/Canvas/Levels/Page1/L" + std::to_string(i) + "\"";
    }
    for (int i = 1; i <= 3; ++i) {
        page2 += (i > 1 ? "," : "") + button(i);
        levelsTwo += std::string(i > 1 ? "," : "") + "\"/Canvas/Levels/Page2/L" + std::to_string(i) + "\"";
    }
    return R"([
  {"name":"Menu","components":[{"type":"MainMenuUIManager","fields":{"BtnClickClip":"/Click","ModeSelection":"/Canvas/Modes",
     "LevelSelectionPanel":"/Canvas/Levels","LevelMode1":"/Canvas/Levels/Page1","LevelMode2":"/Canvas/Levels/Page2"}}]},
  {"name":"Click","components":[{"type":"AudioSource"}]},
  {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Modes","active":false},
    {"name":"Levels","components":[{"type":"LevelSelection","fields":{"levelSelection":"/Canvas/Levels",
       "levels":[)" + levels + R"(],"levelsTwo":[)" + levelsTwo + R"(]}}],"children":[
      {"name":"Page1","children":[)" + page1 + R"(]},
      {"name":"Page2","children":[)" + page2 + R"(]}]}]}])";
}

struct World {
    test::TestWorld w;
    // Progress goes to disk before the start because the lock pass has already run when w.start
    // returns: the tests read the buttons without running another frame.
    World(int mode, int unlock, int unlockTwo = 1, int level = 1) {
        w.scene("MainMenu", scene());
        w.scene("LoadingScene", R"([{"name":"Wait"}])");
        SettingsStore s(w.engine->log());
        s.open(w.data);
        s.setInt("levelUnlock", unlock);
        s.setInt("levelUnlockTwo", unlockTwo);
        s.setInt("level", level);
        s.flush();
        EXPECT_TRUE(w.start("", mode));
    }
    LevelSelection& screen() { return *w.node("/Canvas/Levels")->get<LevelSelection>(); }
    Node* tile(int page, int i) { return w.node("/Canvas/Levels/Page" + std::to_string(page) + "/L" + std::to_string(i)); }
    // This is the component's own enabled flag, which the scene authors as false, and not the
    // button's interactable field.
    bool enabled(int page, int i) { return tile(page, i)->get<Button>()->enabled(); }
    bool locked(int page, int i) { return tile(page, i)->findChild("lock")->activeSelf(); }
};

TEST(LevelSelection, LockPassUnlocksTheFirstButtonsOfTheMode) {
    // page and count say which buttons to look at, and open is how many of the first ones must be
    // unlocked. {1, 3, 1, 1, 4, 3} looks at four buttons on page 1 and expects L1 to L3 open and
    // L4 locked. {1, 1, 3, 2, 3, 0} looks at page 2 in mode 1, where an unlockTwo of 3 must have
    // no effect.
    struct Case { int mode, unlock, unlockTwo; int page, count, open; };
    const Case cases[] = {
        {1, 1, 3, 1, 4, 1},  {1, 3, 1, 1, 4, 3},  {1, 15, 1, 1, 4, 4},   // more unlocked than buttons: all
        {2, 4, 2, 2, 3, 2},  {1, 1, 3, 2, 3, 0},                          // the other mode's page is untouched
        {0, 4, 3, 1, 4, 0},  {0, 4, 3, 2, 3, 0},                          // no mode: nothing changes
    };
    for (const Case& c : cases) {
        World world(c.mode, c.unlock, c.unlockTwo);
        for (int i = 1; i <= c.count; ++i) {
            SCOPED_TRACE("mode " + std::to_string(c.mode) + " page " + std::to_string(c.page) + " button " + std::to_string(i));
            EXPECT_EQ(world.enabled(c.page, i), i <= c.open);
            EXPECT_EQ(world.locked(c.page, i), i > c.open);
        }
    }
}

TEST(LevelSelection, PickingALevelStoresItAndLeavesForTheLoadingScene) {
    World world(1, 5, 1, 5);
    world.screen().btnSelectLevel(2);
    EXPECT_TRUE(world.w.node("/Click")->get<AudioSource>()->isPlaying);
    EXPECT_TRUE(world.w.logHas("2"));
    EXPECT_EQ(Preferences::Instance().Level(), 2);   // lower than before: still overwritten
    // Picking level 2 leaves the unlock at 5, so going back to an earlier level locks nothing
    // again.
    EXPECT_EQ(Preferences::Instance().LevelUnlock(), 5);
    // Read from the file and not from the live store, to show that the choice is on disk before
    // the scene changes.
    EXPECT_EQ(SettingsStore::readFile(world.w.data / "settings.json")->ints.at("level"), 2);
    EXPECT_EQ(LevelSelection::var(), 2);
    // The pick reaches LoadingScene on the second frame, whereas free play from the main menu gets
    // there on the first.
    world.w.frame();
    EXPECT_EQ(world.w.engine->sceneName(), "MainMenu");
    world.w.frame();
    EXPECT_EQ(world.w.engine->sceneName(), "LoadingScene");
    EXPECT_EQ(LevelSelection::var(), 2);   // outlives the menu scene
    LevelSelection::addToVar(1);
    EXPECT_EQ(LevelSelection::var(), 3);
}

TEST(LevelSelection, ModeTwoStoresLevelTwo) {
    World world(2, 1, 3);
    world.screen().btnSelectLevel(3);
    EXPECT_EQ(Preferences::Instance().LevelTwo(), 3);
    EXPECT_EQ(Preferences::Instance().Level(), 1);
    EXPECT_EQ(world.screen().ownVar(), 3);
}

TEST(LevelSelection, ModeZeroStoresNothingButStillLoads) {
    World world(0, 1, 1, 4);
    world.screen().btnSelectLevel(7);
    EXPECT_EQ(Preferences::Instance().Level(), 4);
    // Mode 0 takes neither branch: the 7 is dropped, Level keeps the stored 4 and the screen's own
    // var stays 0. The load does not depend on the mode.
    EXPECT_EQ(world.screen().ownVar(), 0);
    world.w.frame(2);
    EXPECT_EQ(world.w.engine->sceneName(), "LoadingScene");
}

TEST(LevelSelection, ANewScreenReplacesInstanceWithVarZero) {
    World world(1, 3);
    // Held weakly so that the test does not keep the old data alive. lock() later gives either the
    // old object or null, and the new Instance has to differ from both.
    std::weak_ptr<LevelSelectionData> before = LevelSelection::Instance;
    world.screen().btnSelectLevel(3);
    world.w.engine->loadScene("MainMenu");
    world.w.frame();
    EXPECT_NE(LevelSelection::Instance, before.lock());
    // The pick had set var to 3, so a 0 here comes from the new screen's fresh data.
    EXPECT_EQ(LevelSelection::var(), 0);
    // Boots directly on the same folders, so that the check falls before the new screen can set
    // Instance. The null shows that the start itself clears the static and nothing carries over
    // from the last run.
    BootOptions again;
    again.contentDir = world.w.content;
    again.dataDir = world.w.data;
    ASSERT_TRUE(world.w.engine->boot(again));   // a program start, before the new screen's first frame
    EXPECT_EQ(LevelSelection::Instance, nullptr);
}

TEST(LevelSelection, BackShowsTheModeChoice) {
    World world(1, 1);
    world.screen().btn_back();
    EXPECT_TRUE(world.w.node("/Canvas/Modes")->activeSelf());
    // activeSelf reads each node's own flag, so the pages have been switched off themselves and
    // are not just hidden by their parent.
    EXPECT_FALSE(world.w.node("/Canvas/Levels/Page1")->activeSelf());
    EXPECT_FALSE(world.w.node("/Canvas/Levels/Page2")->activeSelf());
    EXPECT_FALSE(world.w.node("/Canvas/Levels")->activeSelf());
    EXPECT_TRUE(world.w.node("/Click")->get<AudioSource>()->isPlaying);
    EXPECT_EQ(world.w.engine->system<Ads>().calls("showRectangleBannerBottomLeft"), 1);
}

} // namespace
} // namespace gw
