// The briefing panel: the mode's briefing on start, open and close, custom texts, and a level
// outside the authored list.
#include <gtest/gtest.h>

#include "flow/mission_ui.h"
#include "support/test_world.h"

namespace gw {
namespace {

// Starts the gameplay scene with a mode and stored levels, then checks which briefing the panel
// ends up with. World writes level and levelTwo to the data folder and boots the engine; the
// component then reads missions by level in mode 1 and missions2 by levelTwo in mode 2, counting
// from 1. The panel is authored inactive and its text as "authored", so a shown panel or a changed
// text has to come from the component.
const char* kScene = R"([
  {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Briefing","components":[{"type":"Rect"},{"type":"MissionUI","fields":{
       "txtMission":"Panel/Text","panelMission":"Panel",
       "missions":["first","second","third"],"missions2":["desert one","desert two"]}}],
     "children":[{"name":"Panel","active":false,"components":[{"type":"Rect"}],
       "children":[{"name":"Text","components":[{"type":"Rect"},{"type":"Text","fields":{"text":"authored"}}]}]}]}]}])";

struct World {
    test::TestWorld w;
    World(int mode, int level, int levelTwo) {
        w.scene("GamePlay", kScene);
        // The levels reach the engine only through the file in the data folder, so the flush has
        // to come before the start.
        SettingsStore s(w.engine->log());
        s.open(w.data);
        s.setInt("level", level);
        s.setInt("levelTwo", levelTwo);
        s.flush();
        EXPECT_TRUE(w.start("", mode));
    }
    MissionUI& ui() { return *w.node("/Canvas/Briefing")->get<MissionUI>(); }
    std::string text() { return w.node("/Canvas/Briefing/Panel/Text")->get<Text>()->text; }
    bool shown() { return w.node("/Canvas/Briefing/Panel")->activeSelf(); }
};

TEST(MissionUI, ShowsTheBriefingOfTheModeAndLevel) {
    struct Case { int mode, level, levelTwo; const char* text; };
    // In {2, 3, 2}, level 3 would overrun missions2, so "desert two" shows that levelTwo 2 was
    // used. Mode 0 picks no list and keeps the authored text, yet the panel still opens.
    const Case cases[] = {{1, 2, 1, "second"}, {1, 3, 2, "third"}, {2, 3, 2, "desert two"}, {0, 2, 2, "authored"}};
    for (const Case& c : cases) {
        World world(c.mode, c.level, c.levelTwo);
        EXPECT_TRUE(world.shown());
        EXPECT_EQ(world.text(), c.text) << "mode " << c.mode;
        EXPECT_EQ(MissionUI::instance.get(), &world.ui());
    }
}

TEST(MissionUI, LevelOutsideTheListWarnsAndKeepsTheText) {
    // levelTwo 3 is one past the two entries of missions2. The level 0 case below covers the other
    // end, since counting starts at 1.
    World world(2, 1, 3);
    EXPECT_EQ(world.text(), "authored");
    EXPECT_TRUE(world.shown());
    EXPECT_TRUE(world.w.logHas("warning: no briefing for level 3 in missions2 (2 entries)"));
    World zero(1, 0, 1);
    EXPECT_TRUE(zero.w.logHas("warning: no briefing for level 0 in missions (3 entries)"));
}

TEST(MissionUI, ButtonsAndCustomBriefing) {
    World world(1, 1, 1);
    world.ui().btnCloseBriefing();
    EXPECT_FALSE(world.shown());
    world.ui().btnOpenBriefing();
    EXPECT_TRUE(world.shown());
    world.ui().btnCloseBriefing();
    world.ui().openCustomBriefing("Tap on button to open concrete pump");
    EXPECT_TRUE(world.shown());
    EXPECT_EQ(world.text(), "Tap on button to open concrete pump");
    world.ui().btnCloseBriefing();
    world.ui().btnOpenBriefing();
    EXPECT_EQ(world.text(), "Tap on button to open concrete pump");   // the level's own text does not come back
}

} // namespace
} // namespace gw
