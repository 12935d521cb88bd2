// The main menu: first-frame set-up, each handler's panels, click sound and ads, the mode choice,
// outward links, exit and free play.
#include <gtest/gtest.h>

#include <functional>

#include "flow/preferences.h"
#include "frontend/level_selection.h"
#include "frontend/main_menu_ui_manager.h"
#include "frontend/outward_links.h"
#include "support/test_world.h"
#include "platform/ads/ad_service.h"

namespace gw {
namespace {

// Calls the main menu's handlers directly and checks the panels, the click sound, the ad calls,
// the links and the chosen mode. World boots a menu whose panels are bound by path, with only the
// title panel shown at first, so a test can see which flags a handler turned. Ad calls are counted
// by name in the Ads system. The mode is static and outlives the scene, so it carries from one
// menu to the next until a program start clears it.
const char* kScene = R"([
  {"name":"Menu","components":[{"type":"MainMenuUIManager","fields":{
     "BtnClickClip":"/Click","MainMenu":"/Title","ModeSelection":"/Modes","LevelSelectionPanel":"/Levels",
     "LevelMode1":"/Levels/Page1","LevelMode2":"/Levels/Page2","exit_Panel":"/Exit","settings_Panel":"/Settings"}}]},
  {"name":"Click","components":[{"type":"AudioSource","fields":{"clip":"click"}}]},
  {"name":"Title"},{"name":"Modes","active":false},
  {"name":"Levels","active":false,"children":[{"name":"Page1","active":false},{"name":"Page2","active":false}]},
  {"name":"Exit","active":false},{"name":"Settings","active":false}])";

struct World {
    test::TestWorld w;
    explicit World(int mode = 0) {
        w.scene("MainMenu", kScene);
        // Free play leaves for LoadingScene, so the world needs one to go to; a single plain node
        // is enough.
        w.scene("LoadingScene", R"([{"name":"Wait"}])");
        EXPECT_TRUE(w.start("", mode));
    }
    MainMenuUIManager& menu() { return *w.node("/Menu")->get<MainMenuUIManager>(); }
    bool on(const char* path) { return w.node(path)->activeSelf(); }
    AudioSource& click() { return *w.node("/Click")->get<AudioSource>(); }
    int ads(const char* op) { return w.engine->system<Ads>().calls(op); }
};

TEST(MainMenuUIManager, FirstFrameResetsPauseAndTimeAndShowsTheBanner) {
    test::TestWorld w;
    w.scene("MainMenu", kScene);
    ASSERT_TRUE(w.start());
    EXPECT_EQ(MainMenuUIManager::Instance.get(), w.node("/Menu")->get<MainMenuUIManager>());
    EXPECT_EQ(w.engine->system<Ads>().calls("hideAllBanners"), 1);
    EXPECT_EQ(w.engine->system<Ads>().calls("showBannerTopRight"), 1);
    // Time and audio are put out of their normal state so that the next menu's first frame has
    // something to restore. Without that reset, a menu entered from a paused game would stay
    // frozen and silent.
    w.engine->setTimeScale(0);
    w.engine->setAudioPause(true);
    w.engine->loadScene("MainMenu");
    w.frame();
    EXPECT_FLOAT_EQ(w.engine->timeScale(), 1);
    EXPECT_FALSE(w.engine->audioPaused());
}

TEST(MainMenuUIManager, HandlersShowTheirPanelsWithClickAndAds) {
    struct Case {
        const char* name;
        // The member pointer lets one loop call each handler on a fresh World, so no case sees the
        // panels or ad counts of another. The three numbers are exact counts, so a 0 checks that
        // the handler makes no such ad call.
        void (MainMenuUIManager::*handler)();
        bool click;
        std::vector<std::pair<const char*, bool>> panels;
        int rectangle, hideBottomLeft, interstitial;
    };
    // The table's pattern: handlers that open the mode choice, settings or exit panel show the
    // rectangle banner, and those that close a panel or move on to the levels hide it. Only the
    // two mode choices ask for an interstitial, and only modeBack makes no click sound.
    const Case cases[] = {
        {"btn_Play", &MainMenuUIManager::btn_Play, true, {{"/Title", false}, {"/Modes", true}}, 1, 0, 0},
        {"modeBack", &MainMenuUIManager::modeBack, false, {{"/Title", true}, {"/Modes", false}}, 0, 1, 0},
        {"Mode1", &MainMenuUIManager::Mode1, true, {{"/Modes", false}, {"/Levels", true}, {"/Levels/Page1", true}, {"/Levels/Page2", false}}, 0, 1, 1},
        {"Mode2", &MainMenuUIManager::Mode2, true, {{"/Modes", false}, {"/Levels", true}, {"/Levels/Page2", true}, {"/Levels/Page1", false}}, 0, 1, 1},
        {"btn_Settings", &MainMenuUIManager::btn_Settings, true, {{"/Settings", true}, {"/Title", true}}, 1, 0, 0},
        {"btn_Exit", &MainMenuUIManager::btn_Exit, true, {{"/Exit", true}, {"/Title", true}}, 1, 0, 0},
        {"btn_Exit_No", &MainMenuUIManager::btn_Exit_No, true, {{"/Exit", false}, {"/Title", true}}, 0, 1, 0},
        {"PlaySound", &MainMenuUIManager::PlaySound, true, {{"/Title", true}}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        // These two handlers undo a state the scene does not start in. Without this set-up the
        // title would already be on and the exit panel already off, and both cases would pass even
        // if the handler did nothing.
        if (std::string(c.name) == "modeBack") world.w.node("/Title")->setActive(false);
        if (std::string(c.name) == "btn_Exit_No") world.w.node("/Exit")->setActive(true);
        (world.menu().*c.handler)();
        EXPECT_EQ(world.click().isPlaying, c.click);
        for (auto& [path, shown] : c.panels) EXPECT_EQ(world.on(path), shown) << path;
        EXPECT_EQ(world.ads("showRectangleBannerBottomLeft"), c.rectangle);
        EXPECT_EQ(world.ads("hideBottomLeftBanner"), c.hideBottomLeft);
        EXPECT_EQ(world.ads("showInterstitial"), c.interstitial);
        EXPECT_EQ(world.w.engine->links().size(), 0u);
    }
}

TEST(MainMenuUIManager, ModeChoiceIsKeptUntilAnotherIsChosen) {
    World world;
    EXPECT_EQ(MainMenuUIManager::mode, 0);
    world.menu().btn_Play();
    world.menu().Mode1();
    EXPECT_EQ(MainMenuUIManager::mode, 1);
    // the level screen's back button hides both pages
    world.w.node("/Levels/Page1")->setActive(false);
    world.w.node("/Levels")->setActive(false);
    world.w.node("/Modes")->setActive(true);
    world.menu().Mode2();
    EXPECT_EQ(MainMenuUIManager::mode, 2);
    // Page1 was switched off by hand above, so this checks that Mode2 does not bring it back while
    // showing its own page.
    EXPECT_FALSE(world.on("/Levels/Page1"));
    EXPECT_TRUE(world.on("/Levels/Page2"));
    world.w.engine->loadScene("MainMenu");
    world.w.frame();
    EXPECT_EQ(MainMenuUIManager::mode, 2);   // a new menu scene does not reset it
    world.w.start();
    EXPECT_EQ(MainMenuUIManager::mode, 0);   // a program start does
}

TEST(MainMenuUIManager, LinksAndExit) {
    World world;
    world.menu().btn_More_Fun();
    world.menu().btn_RateUs();
    world.menu().btn_Pricavy();
    const std::vector<std::string> expected = {links::moreGames(), links::rateUs(), links::menuPrivacy()};
    // Compared as one ordered list, so a missing, extra or swapped link fails.
    EXPECT_EQ(world.w.engine->links(), expected);
    // The menu and the consent screen have separate privacy links. Wrapping one side in
    // std::string makes this compare characters and not pointers.
    EXPECT_NE(std::string(links::menuPrivacy()), links::consentPrivacy());
    EXPECT_FALSE(world.w.engine->quitRequested());
    world.menu().btn_Exit_Yes();
    EXPECT_TRUE(world.click().isPlaying);
    // Quitting is only recorded as a request here, so the test can carry on and read it.
    EXPECT_TRUE(world.w.engine->quitRequested());
}

TEST(MainMenuUIManager, FreePlayStoresLevelElevenOfModeOneWhateverTheMode) {
    // Free play writes to mode 1's key whichever mode is current: in mode 2, Level becomes 11
    // while LevelTwo stays at its default 1, and the mode itself is left alone.
    for (int mode : {0, 1, 2}) {
        World world(mode);
        // This scene has no level screen, so the test supplies the data itself. The 4 shows that
        // free() leaves var alone, unlike picking a level in mode 1 or 2, which sets it.
        LevelSelection::Instance = std::make_shared<LevelSelectionData>();
        LevelSelection::Instance->var = 4;
        world.menu().free();
        EXPECT_EQ(Preferences::Instance().Level(), 11);
        EXPECT_EQ(Preferences::Instance().LevelTwo(), 1);
        EXPECT_EQ(MainMenuUIManager::mode, mode);
        EXPECT_EQ(LevelSelection::Instance->var, 4);
        EXPECT_EQ(world.w.engine->sceneName(), "MainMenu");
        world.w.frame();
        EXPECT_EQ(world.w.engine->sceneName(), "LoadingScene");
    }
}

} // namespace
} // namespace gw
