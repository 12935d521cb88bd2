// The counting bar: percentages, the text cut toward zero, completion about 2 s after the last
// report, and free play switching the controls off instead.
#include <gtest/gtest.h>

#include "flow/game_manager.h"
#include "flow/preferences.h"
#include "flow/progress_bar.h"
#include "support/test_world.h"

namespace gw {
namespace {

std::string scene(int total) {
    return R"([
  {"name":"Manager","components":[{"type":"GameManager"}]},
  {"name":"Controls"},{"name":"CraneControls"},
  {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Bar","components":[{"type":"Rect"},{"type":"ProgressBar","fields":{
       "allControls":"/Controls","craneConstrols":"/CraneControls","progressCount":"Count","fillImage":"Fill",
       "totalObjects":)" + std::to_string(total) + R"(}}],"children":[
      {"name":"Fill","components":[{"type":"Rect"},{"type":"Image","fields":{"fill":0.7}}]},
      {"name":"Count","components":[{"type":"Rect"},{"type":"Text"}]}]}]}])";
}

struct World {
    test::TestWorld w;
    World(int total, int level = 1) {
        w.scene("GamePlay", scene(total));
        SettingsStore s(w.engine->log());
        s.open(w.data);
        s.setInt("level", level);
        // Level and unlock are stored equal, so completing level 1 must raise the unlock to 2,
        // which the tests use as proof of completion.
        s.setInt("levelUnlock", level);
        s.flush();
        EXPECT_TRUE(w.start("", 1));
    }
    ProgressBar& bar() { return *w.node("/Canvas/Bar")->get<ProgressBar>(); }
    std::string text() { return w.node("/Canvas/Bar/Count")->get<Text>()->text; }
    float fill() { return w.node("/Canvas/Bar/Fill")->get<Image>()->fill; }
    bool completed() { return w.node("/Manager")->get<GameManager>()->levelselectioncheck; }
};

TEST(ProgressBar, StartsEmptyAndFillsToTheCount) {
    World world(4);
    EXPECT_EQ(world.text(), "0%");
    EXPECT_FLOAT_EQ(world.fill(), 0);
    world.bar().Progress(100);
    EXPECT_EQ(world.bar().currCount, 1);
    EXPECT_FLOAT_EQ(world.bar().percentage, 25);
    EXPECT_EQ(world.text(), "25");   // the plain number until the fill tween's first update
    world.w.frame();
    EXPECT_LT(world.fill(), 0.25f);
    world.w.seconds(2.1);
    EXPECT_FLOAT_EQ(world.fill(), 0.25f);
    EXPECT_EQ(world.text(), "25%");
    world.w.seconds(5);
    EXPECT_FALSE(world.completed());
}

TEST(ProgressBar, TextIsCutNotRounded) {
    World world(3);
    world.bar().Progress(100);
    world.w.seconds(2.1);
    EXPECT_NEAR(world.fill(), 1.0f / 3.0f, 1e-6);
    EXPECT_EQ(world.text(), "33%");
    world.bar().Progress(100);
    // Two of three reports give 66.66667 at once, uncut and without a sign; the cut and the
    // percent sign come with the tween.
    EXPECT_EQ(world.text(), "66.66667");
    world.w.seconds(2.1);
    EXPECT_EQ(world.text(), "66%");   // 66.67 cut toward zero
}

TEST(ProgressBar, CompletesTheLevelAboutTwoSecondsAfterTheLastReport) {
    World world(4);
    // The 3 s wait lets the first three reports play out, so the times below run from the fourth:
    // not complete at 1.95 s, complete by 2.05 s.
    for (int i = 0; i < 3; ++i) world.bar().Progress(100);
    world.w.seconds(3);
    world.bar().Progress(100);
    world.w.seconds(1.95);
    EXPECT_FALSE(world.completed());
    world.w.seconds(0.1);
    EXPECT_TRUE(world.completed());
    EXPECT_EQ(Preferences::Instance().LevelUnlock(), 2);
    EXPECT_FLOAT_EQ(world.fill(), 1);
}

TEST(ProgressBar, ReportsBeyondTheTotalStayFullAndCompleteOnce) {
    World world(4);
    // Six reports on a total of 4 give 6 / 4 = 150 percent. The percentage is not capped, while
    // the fill stops at 1 and the text at 100%.
    for (int i = 0; i < 6; ++i) world.bar().Progress(100);
    EXPECT_FLOAT_EQ(world.bar().percentage, 150);
    world.w.seconds(5);
    EXPECT_FLOAT_EQ(world.fill(), 1);
    EXPECT_EQ(world.text(), "100%");
    EXPECT_EQ(Preferences::Instance().LevelUnlock(), 2);   // many completion calls, one unlock
}

TEST(ProgressBar, FreePlaySwitchesTheControlsOffAndNeverCompletes) {
    // Level 11 is free play. With two objects, the first report is 50% and leaves the controls on;
    // the second reaches the total and has them off after a single frame, without the two-second
    // wait.
    World world(2, 11);
    world.bar().Progress(100);
    world.w.seconds(0.5);
    EXPECT_TRUE(world.w.node("/Controls")->activeSelf());
    world.bar().Progress(100);
    world.w.frame();
    EXPECT_FALSE(world.w.node("/Controls")->activeSelf());
    EXPECT_FALSE(world.w.node("/CraneControls")->activeSelf());
    world.w.seconds(6);
    EXPECT_FALSE(world.completed());
}

} // namespace
} // namespace gw
