// Mission set-up and step progress: weighting per level, half-to-even percentages, start pose,
// camera anchor and the static instance.
#include <gtest/gtest.h>

#include "flow/mission_ai.h"
#include "flow/mission_reports.h"
#include "support/test_world.h"

namespace gw {
namespace {

// Authored values are set apart from the expected ones: the camera is anchored to a node that no
// level asks for, the level objects are off and the off object is on, and the start pose has both
// an offset and a turn.
const char* kScene = R"([
  {"name":"Mission","components":[{"type":"MissionAI","fields":{
     "fill":"/Canvas/Fill","pe":"/Canvas/Pe","cameraController":"/Rig","palyer":"/Player",
     "towerCraneHook":"/Hook","levelPos":"/Start","levelObjects":["/On1","/On2"],"offObjects":["/Off"]}}]},
  {"name":"Rig","components":[{"type":"CameraRig","fields":{"anchor":"/Elsewhere"}}]},
  {"name":"Player"},{"name":"Hook"},{"name":"Elsewhere"},
  {"name":"Start","position":[5,1,-3],"rotation":[0,90,0]},
  {"name":"On1","active":false},{"name":"On2","active":false},{"name":"Off"},
  {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
     {"name":"Fill","components":[{"type":"Rect"},{"type":"Image","fields":{"fill":0}}]},
     {"name":"Pe","components":[{"type":"Rect"},{"type":"Text"}]}]}])";

// Both levels are written, so a test can give them different values and see which one the mode
// reads. Call this before the start, since the mission reads its level while it starts.
void presetLevels(test::TestWorld& w, int level, int levelTwo) {
    SettingsStore s(w.engine->log());
    s.open(w.data);
    s.setInt("level", level);
    s.setInt("levelTwo", levelTwo);
    s.flush();
}

struct World {
    test::TestWorld w;
    // The mission has already started when the constructor returns, so the tests see the nodes as
    // its set-up left them.
    World(int mode, int level, int levelTwo = 1) {
        w.scene("GamePlay", kScene);
        presetLevels(w, level, levelTwo);
        EXPECT_TRUE(w.start("", mode));
    }
    MissionAI& mission() { return *w.node("/Mission")->get<MissionAI>(); }
    float fill() { return w.node("/Canvas/Fill")->get<Image>()->fill; }
    std::string text() { return w.node("/Canvas/Pe")->get<Text>()->text; }
    Node* anchor() { return w.node("/Rig")->get<CameraRig>()->anchor.get(); }
};

struct StepCase {
    int mode, level, levelTwo;
    float value;
    float fill;
    const char* text;
};

TEST(MissionAI, UpdateMeWeighsStepsAndRoundsHalfToEven) {
    // In a four-step level half a step is 12.5 %, which rounds to the even 12, while one and a
    // half steps are 37.5 % and round to 38. These values are exact in binary, so they are true
    // ties. In a three-step level a step weighs 0.3334, so three steps come to 1.0002 and are held
    // at 1.
    const StepCase cases[] = {
        {1, 2, 1, 1, 0.25f, "25%"}, {1, 2, 1, 2, 0.5f, "50%"}, {1, 2, 1, 3, 0.75f, "75%"}, {1, 2, 1, 4, 1, "100%"},
        {1, 2, 1, 5, 1, "100%"},                                            // beyond the count: full, 100 %
        {1, 2, 1, 0.5f, 0.125f, "12%"}, {1, 2, 1, 1.5f, 0.375f, "38%"}, {1, 2, 1, 2.5f, 0.625f, "62%"},   // ties
        {1, 1, 1, 1, 0.3334f, "33%"}, {1, 1, 1, 2, 0.6668f, "67%"}, {1, 1, 1, 3, 1, "100%"},              // three steps
        {2, 1, 5, 1, 0.3334f, "33%"}, {2, 1, 5, 3, 1, "100%"}, {2, 5, 1, 1, 0.25f, "25%"},               // mode 2 reads LevelTwo
        {0, 1, 1, 0.5f, 0.5f, "50%"},                                       // no mode: the value as given
        {0, 1, 1, -0.3f, 0, "-30%"},                                        // no lower limit on the text
    };
    // A fresh world for each case, so the bar and the text cannot still show the result of the one
    // before.
    for (const StepCase& c : cases) {
        World world(c.mode, c.level, c.levelTwo);
        world.mission().UpdateMe(c.value);
        // The tolerance is tight enough to tell a weight of 0.3334 from an exact third, which is
        // about 0.00007 less.
        EXPECT_NEAR(world.fill(), c.fill, 1e-5) << "mode " << c.mode << " value " << c.value;
        EXPECT_EQ(world.text(), c.text) << "mode " << c.mode << " value " << c.value;
    }
}

// A task that counts its own items reports a share of the mission; the bar reads the same
// whether a step weighs a quarter or a third.
TEST(MissionAI, ShareFillsTheBarWhateverAStepWeighs) {
    struct Case { int mode, level, levelTwo; float share; float fill; const char* text; };
    // One item of 24 is 4.17 % and reads "4%". The full share must give exactly "100%" in
    // three-step and four-step levels alike, in both modes.
    const Case cases[] = {
        {1, 5, 1, 1.f / 24, 1.f / 24, "4%"}, {1, 5, 1, 0.5f, 0.5f, "50%"}, {1, 5, 1, 1, 1, "100%"},
        {1, 1, 1, 0.5f, 0.5f, "50%"}, {1, 1, 1, 1, 1, "100%"},   // three-step level
        {2, 1, 5, 1, 1, "100%"}, {2, 1, 3, 0.5f, 0.5f, "50%"},
        {0, 1, 1, 0.25f, 0.25f, "25%"},
    };
    for (const Case& c : cases) {
        World world(c.mode, c.level, c.levelTwo);
        // The call gets the engine and not the mission, yet its result is read from the same bar
        // and text that `UpdateMe` fills.
        mission::updateMissionShare(*world.w.engine, c.share);
        EXPECT_NEAR(world.fill(), c.fill, 1e-4) << "mode " << c.mode << " level " << c.level << " share " << c.share;
        EXPECT_EQ(world.text(), c.text) << "mode " << c.mode << " level " << c.level << " share " << c.share;
    }
}

// No frame is run here after the world is built: the switching and placing must be done by the end
// of the start.
TEST(MissionAI, StartSwitchesNodesAndPlacesThePlayer) {
    World world(1, 2);
    EXPECT_TRUE(world.w.node("/On1")->activeSelf());
    EXPECT_TRUE(world.w.node("/On2")->activeSelf());
    EXPECT_FALSE(world.w.node("/Off")->activeSelf());
    Node* player = world.w.node("/Player");
    EXPECT_NEAR(glm::distance(player->position(), Vec3(5, 1, -3)), 0, 1e-4);
    EXPECT_NEAR(player->eulerAngles().y, 90, 1e-3);
}

TEST(MissionAI, CameraFollowsTheHookInCraneLevels) {
    struct Case { int mode, level, levelTwo; const char* anchor; };
    // Where the two stored levels differ, only the one that belongs to the mode may count. In mode
    // 1 with levels 7 and 8 the camera follows the player, although 8 is a crane level; in mode 2
    // with levels 8 and 7 it is the same the other way round.
    const Case cases[] = {
        {1, 8, 1, "/Hook"}, {1, 6, 1, "/Hook"}, {1, 13, 1, "/Hook"}, {1, 7, 8, "/Player"},
        {2, 1, 8, "/Hook"}, {2, 8, 7, "/Player"},
        {0, 8, 8, "/Elsewhere"},   // no mode: the authored anchor stays
    };
    for (const Case& c : cases) {
        World world(c.mode, c.level, c.levelTwo);
        EXPECT_EQ(world.anchor(), world.w.node(c.anchor)) << "mode " << c.mode << " level " << c.level;
    }
}

// A second mission in the same scene must not take the instance over, but the mission of a newly
// loaded scene must.
TEST(MissionAI, InstanceIsTheFirstStartedAndReplacedByTheNextScene) {
    World world(1, 2);
    MissionAI* first = &world.mission();
    EXPECT_EQ(MissionAI::instance.get(), first);
    Node* copy = world.w.engine->instantiate(*world.w.node("/Mission"));
    // Gives the copy a frame in which to start, so that it has had its chance to replace the
    // instance.
    world.w.frame();
    EXPECT_NE(copy->get<MissionAI>(), first);
    EXPECT_EQ(MissionAI::instance.get(), first);

    world.w.engine->loadScene("GamePlay");
    world.w.frame();
    // The mission is looked up again by its path, because `first` belonged to the scene that was
    // replaced.
    EXPECT_EQ(MissionAI::instance.get(), &world.mission());
}

} // namespace
} // namespace gw
