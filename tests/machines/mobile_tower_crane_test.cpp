// Mobile tower crane: joint states turned into slew, luffing, telescope and hoist within limits,
// the hook on the rope's end, the upright rope, the motor sound and the "Destroyer".
#include <gtest/gtest.h>

#include "flow/game_manager.h"
#include "machines/joints.h"
#include "machines/mobile_tower_crane.h"
#include "platform/core/engine.h"
#include "support/test_world.h"

namespace gw {
namespace {

// The telescope sections slide along their own z, which the boom frame turns onto its x axis.
const char* kScene = R"([
  {"name":"Manager","components":[{"type":"GameManager"}]},
  {"name":"Panel","active":false},
  {"name":"Crane","components":[
     {"type":"AudioSource","fields":{"clip":"crane","loop":true,"playOnAwake":true,"enabled":false}},
     {"type":"MobileTowerCrane","fields":{
       "body":"Top","lBow":"Top/Boom","minBody":-60,"maxBody":60,"minLBow":-10,"maxLBow":30,
       "audioSource":".","operatingControls":"/Panel",
       "extendPart1":"Top/Boom/Frame/Part1","extendPart2":"Top/Boom/Frame/Part1/Part2",
       "rope":"Top/Boom/Frame/Part1/Part2/Tip/Rope","hook":"/Hook","followPoint":"Top/Boom/Frame/Part1/Part2/Tip/Rope/End"}}],
   "children":[{"name":"Top","position":[0,10,0],"children":[
      {"name":"Boom","children":[{"name":"Frame","position":[12,0,0],"scale":[100,100,100],"children":[
         {"name":"Part1","position":[-0.08,0,0],"rotation":[0,-90,0],"scale":[0.01,0.01,0.01],"children":[
            {"name":"Part2","children":[{"name":"Tip","position":[0,0,-8],"children":[
               {"name":"Rope","scale":[1,0.005611429,1],"children":[{"name":"End","position":[0,-1000,0]}]}]}]}]}]}]}]}]},
  {"name":"Hook"}])";

class MobileTowerCraneTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.scene("GamePlay", kScene);
        ASSERT_TRUE(w.start());
        crane = w.node("/Crane")->get<MobileTowerCrane>();
    }
    void steps(int n) { for (int i = 0; i < n; ++i) crane->fixedUpdate(); }
    Node* part1() { return w.node("/Crane/Top/Boom/Frame/Part1"); }
    Node* rope() { return w.node("/Crane/Top/Boom/Frame/Part1/Part2/Tip/Rope"); }
    bool motorOn() { return w.node("/Crane")->get<AudioSource>()->enabled(); }

    test::TestWorld w;
    MobileTowerCrane* crane = nullptr;
};

TEST_F(MobileTowerCraneTest, IdleCraneIsSilentYetKeepsHookAndRopeInPlace) {
    EXPECT_TRUE(w.node("/Panel")->activeSelf());
    w.node("/Crane/Top/Boom")->setLocalEulerAngles(Vec3(0, 0, 20));   // the boom luffs; the rope tilts with it
    steps(2);   // the hook takes the rope end's pose before the rope is set upright in a step
    EXPECT_FALSE(motorOn());
    EXPECT_NEAR(glm::length(w.node("/Hook")->position() - rope()->transformPoint(Vec3(0, -1000, 0))), 0.f, 1e-3);
    Quat r = rope()->rotation();
    EXPECT_NEAR(std::fabs(r.w) + std::fabs(r.y), 1.f, 1e-5);   // no rotation or a half turn about y
    EXPECT_NEAR(r.x, 0.f, 1e-6);
    EXPECT_NEAR(r.z, 0.f, 1e-6);
    EXPECT_NEAR(std::fabs(glm::dot(w.node("/Hook")->rotation(), rope()->rotation())), 1.f, 1e-5);
}

TEST_F(MobileTowerCraneTest, SlewAndLuffStepWithinTheirLimits) {
    crane->StateBody = 1;
    crane->StateLBow = 1;
    steps(10);
    EXPECT_TRUE(motorOn());
    EXPECT_NEAR(joints::wrappedAngle(*w.node("/Crane/Top"), joints::Axis::Y), 4.f, 1e-3);
    EXPECT_NEAR(joints::wrappedAngle(*w.node("/Crane/Top/Boom"), joints::Axis::Z), 3.f, 1e-3);
    w.node("/Crane/Top/Boom")->setLocalEulerAngles(Vec3(0, 0, 29.9f));
    steps(3);   // one step past the limit, then held
    EXPECT_NEAR(joints::wrappedAngle(*w.node("/Crane/Top/Boom"), joints::Axis::Z), 30.2f, 1e-3);
    crane->StateBody = 0;
    crane->StateLBow = 0;
    steps(1);
    EXPECT_FALSE(motorOn());
}

TEST_F(MobileTowerCraneTest, TelescopeBoundsAreOnTheFirstSectionsLocalX) {
    Node* part2 = w.node("/Crane/Top/Boom/Frame/Part1/Part2");
    float tipStart = w.node("/Crane/Top/Boom/Frame/Part1/Part2/Tip")->position().x;
    crane->StateExtexShrink = 1;
    steps(1);
    EXPECT_NEAR(part1()->localPosition().x, -0.08f + 0.0002f, 1e-6);
    EXPECT_NEAR(part2->localPosition().z, -0.02f, 1e-5);   // and the second one out of the first
    steps(1000);   // out to x 0, passed by less than one step, then held
    EXPECT_GE(part1()->localPosition().x, 0.f);
    EXPECT_LT(part1()->localPosition().x, 0.0002f + 1e-6f);
    float tipOut = w.node("/Crane/Top/Boom/Frame/Part1/Part2/Tip")->position().x;
    EXPECT_NEAR(tipOut - tipStart, 16.f, 0.1f);   // both sections slid out 8 m each
    crane->StateExtexShrink = -1;
    steps(1000);
    EXPECT_LE(part1()->localPosition().x, -0.08088288f);
    EXPECT_GT(part1()->localPosition().x, -0.08088288f - 0.0002f - 1e-6f);
}

TEST_F(MobileTowerCraneTest, HoistShortensOnPlusOneBetweenItsBounds) {
    crane->DownUpStat = -1;
    steps(1);
    EXPECT_NEAR(crane->yAxis, 0.005711429f, 1e-7);
    steps(500);
    EXPECT_GE(crane->yAxis, 0.01652665f);
    EXPECT_LT(crane->yAxis, 0.01652665f + 0.0001f);
    EXPECT_NEAR(rope()->localScale().y, crane->yAxis, 1e-7);
    crane->DownUpStat = 1;
    steps(500);
    EXPECT_LE(crane->yAxis, 0.005611429f);
    EXPECT_GT(crane->yAxis, 0.005611429f - 0.0001f);
}

TEST_F(MobileTowerCraneTest, StopFreezesEverything) {
    crane->stop = true;
    crane->StateBody = 1;
    crane->DownUpStat = -1;
    w.node("/Hook")->setPosition(Vec3(5, 5, 5));
    steps(5);
    EXPECT_NEAR(joints::wrappedAngle(*w.node("/Crane/Top"), joints::Axis::Y), 0.f, 1e-4);
    EXPECT_NEAR(crane->yAxis, 0.005611429f, 1e-9);
    EXPECT_NEAR(glm::length(w.node("/Hook")->position() - Vec3(5, 5, 5)), 0.f, 1e-5);
    EXPECT_FALSE(motorOn());
}

TEST_F(MobileTowerCraneTest, TouchingADestroyerEndsTheGame) {
    crane->onTriggerEnter(*w.engine->createNode("Rock"));
    EXPECT_FALSE(w.node("/Manager")->get<GameManager>()->isOver);
    crane->onTriggerEnter(*w.engine->createNode("Destroyer"));
    EXPECT_TRUE(w.node("/Manager")->get<GameManager>()->isOver);
}

} // namespace
} // namespace gw

namespace gw {
namespace {

TEST(MobileTowerCraneUnauthored, WithoutNodesEveryFeatureDoesNothing) {
    test::TestWorld w;
    w.scene("S", R"([{"name":"Crane","components":[{"type":"MobileTowerCrane"}]}])");
    ASSERT_TRUE(w.start());
    auto* crane = w.node("/Crane")->get<MobileTowerCrane>();
    crane->StateBody = crane->StateLBow = crane->StateExtexShrink = 1;
    crane->DownUpStat = -1;
    w.seconds(0.2);
    crane->onTriggerEnter(*w.engine->createNode("Destroyer"));
    EXPECT_NEAR(crane->yAxis, 0.005611429f + 10 * 0.0001f, 1e-6);
}

} // namespace
} // namespace gw
