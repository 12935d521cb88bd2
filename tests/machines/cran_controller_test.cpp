// Tower crane: slew and trolley from two axes, hoist from two hold buttons, bounds, followers
// and the motor sound.
#include <gtest/gtest.h>

#include "machines/cran_controller.h"
#include "machines/joints.h"
#include "platform/core/engine.h"
#include "support/test_world.h"

namespace gw {
namespace {

// The motor's source starts disabled and the panel inactive, so either one being on later is the
// controller's doing. Hook and Base are separate root nodes at the origin, which makes it visible
// when they are moved to their anchors.
const char* kScene = R"([
  {"name":"Panel","active":false},
  {"name":"Crane","components":[
     {"type":"AudioSource","fields":{"clip":"crane","loop":true,"playOnAwake":true,"enabled":false}},
     {"type":"CranController","fields":{
       "rotatPart":"Top","scrollPart":"Top/Jib/Trolley","minRotatePart":-45,"maxRotatePart":45,
       "controls":"/Panel","rope":"Top/Jib/Trolley/Rope","hook":"/Hook","hookPosition":"Top/Jib/Trolley/Rope/End",
       "audioSource":".","base1":"/Base","basePoint":"Top/BasePoint"}}],
   "children":[{"name":"Top","position":[0,30,0],"children":[
      {"name":"BasePoint","position":[0,-2,0]},
      {"name":"Jib","children":[{"name":"Trolley","position":[0,0,20],"children":[
         {"name":"Rope","children":[{"name":"End","position":[0,-1,0]}]}]}]}]}]},
  {"name":"Hook"},{"name":"Base"}])";

class TowerCrane : public ::testing::Test {
protected:
    void SetUp() override {
        w.scene("GamePlay", kScene);
        ASSERT_TRUE(w.start());
        crane = w.node("/Crane")->get<CranController>();
    }
    // Calls fixedUpdate directly instead of running frames, so a test knows exactly how many steps
    // were taken. The expected distances rest on a step of 0.02 seconds.
    void steps(int n) { for (int i = 0; i < n; ++i) crane->fixedUpdate(); }
    Node* trolley() { return w.node("/Crane/Top/Jib/Trolley"); }
    float slew() { return joints::wrappedAngle(*w.node("/Crane/Top"), joints::Axis::Y); }
    bool motorOn() { return w.node("/Crane")->get<AudioSource>()->enabled(); }

    test::TestWorld w;
    CranController* crane = nullptr;
};

TEST_F(TowerCrane, ShowsItsPanelAndSlewsOnlyAboveHalfAxis) {
    EXPECT_TRUE(w.node("/Panel")->activeSelf());
    w.engine->setAxis("cranelr", 0.5f);
    steps(5);
    EXPECT_NEAR(slew(), 0.f, 1e-4);
    // The threshold is strict: 0.5 leaves the crane still, while 0.51 turns it by 0.4 degrees a
    // step. Five steps give 2 degrees, and the angle field, read before the turn, shows the 1.6 of
    // four steps.
    w.engine->setAxis("cranelr", 0.51f);
    steps(5);
    EXPECT_NEAR(slew(), 2.f, 1e-3);
    EXPECT_NEAR(crane->angle, 1.6f, 1e-3);   // read before the last step
}

TEST_F(TowerCrane, SlewAtItsLimitMovesOnlyAwayFromIt) {
    w.node("/Crane/Top")->setLocalEulerAngles(Vec3(0, 45, 0));
    w.engine->setAxis("cranelr", 1);
    steps(3);
    // At the limit the outward turn is refused on each step, but one step the other way is taken
    // in full, from 45 to 44.6.
    EXPECT_NEAR(slew(), 45.f, 1e-3);
    w.engine->setAxis("cranelr", -1);
    steps(1);
    EXPECT_NEAR(slew(), 44.6f, 1e-3);
}

TEST_F(TowerCrane, TrolleyRunsFiveUnitsASecondBetweenItsBounds) {
    w.engine->setAxis("craneUD", 1);
    // Five units a second is 0.1 a step, so ten steps move the trolley from 20 to 21.
    steps(10);
    EXPECT_NEAR(trolley()->localPosition().z, 21.f, 1e-3);
    trolley()->setLocalPosition(Vec3(0, 0, 55.8f));
    steps(3);   // one step past the far bound, then held
    EXPECT_NEAR(trolley()->localPosition().z, 55.9f, 1e-3);
    trolley()->setLocalPosition(Vec3(0, 0, 4.05f));
    w.engine->setAxis("craneUD", -1);
    // The bound is tested before the move, so 4.05 still allows one whole step to 3.95, and the
    // remaining two do nothing.
    steps(3);
    EXPECT_NEAR(trolley()->localPosition().z, 3.95f, 1e-3);
}

TEST_F(TowerCrane, TrolleyHeldAgainstABoundLocksTheHoist) {
    trolley()->setLocalPosition(Vec3(0, 0, 4));
    w.engine->setAxis("craneUD", -1);
    // With the trolley pressed against its near bound, neither hoist button changes the rope
    // length. Once the axis is let go, the Up button that is still held takes effect at the next
    // step, from 9 to 9.05.
    crane->DownPointerDown();
    steps(5);
    EXPECT_EQ(crane->yAxis, 9.f);
    crane->UpPointerDown();
    steps(5);
    EXPECT_EQ(crane->yAxis, 9.f);
    w.engine->setAxis("craneUD", 0);
    steps(1);
    EXPECT_NEAR(crane->yAxis, 9.05f, 1e-4);
    EXPECT_NEAR(w.node("/Crane/Top/Jib/Trolley/Rope")->localScale().y, 9.05f, 1e-4);
}

TEST_F(TowerCrane, HoistStaysBetweenItsBoundsTestedBeforeTheChange) {
    crane->DownPointerDown();   // shortens
    // At 0.05 a step, 400 steps could cover 20 units, far more than the range, so the hoist is
    // sure to reach its bound. As the test precedes the change, it may end up to one step beyond
    // 0.1 or 10.
    steps(400);
    EXPECT_LE(crane->yAxis, 0.1f);
    EXPECT_GT(crane->yAxis, 0.05f);
    float shortest = crane->yAxis;
    crane->UpPointerDown();     // lengthens
    steps(400);
    EXPECT_GE(crane->yAxis, 10.f);
    EXPECT_LT(crane->yAxis, 10.05f);
    EXPECT_NEAR(w.node("/Crane/Top/Jib/Trolley/Rope")->localScale().y, crane->yAxis, 1e-5);
    EXPECT_GT(crane->yAxis, shortest);
}

TEST_F(TowerCrane, ReleasingEitherButtonStopsTheHoist) {
    crane->DownPointerDown();
    crane->UpPointerDown();
    // Up was pressed last, yet releasing Down stops the hoist as well: a release clears the shared
    // state without asking which button set it.
    crane->DownPointerUp();
    EXPECT_EQ(crane->DownUpStat, 0);
    crane->UpPointerDown();
    crane->UpPointerUp();
    EXPECT_EQ(crane->DownUpStat, 0);
}

TEST_F(TowerCrane, MotorSoundsWhileAnythingMovesAlsoWhileStopped) {
    w.engine->setAxis("cranelr", 1);
    crane->DownPointerDown();
    steps(1);
    EXPECT_TRUE(motorOn());
    EXPECT_TRUE(w.node("/Crane")->get<AudioSource>()->isPlaying);
    // Stop is set before the inputs are released, so the motor falling silent shows that the sound
    // is still worked out while the crane is stopped.
    crane->stop = true;
    w.engine->setAxis("cranelr", 0);
    crane->DownPointerUp();
    steps(1);
    EXPECT_FALSE(motorOn());
}

TEST_F(TowerCrane, HookAndBaseFollowTheirAnchorsUnlessStopped) {
    steps(1);
    // The hook's anchor is at height 30 - 1 = 29 and 20 out along the jib; the base's anchor is at
    // 30 - 2 = 28.
    EXPECT_NEAR(glm::length(w.node("/Hook")->position() - Vec3(0, 29, 20)), 0.f, 1e-4);
    EXPECT_NEAR(glm::length(w.node("/Base")->position() - Vec3(0, 28, 0)), 0.f, 1e-4);
    crane->stop = true;
    w.engine->setAxis("craneUD", 1);
    w.engine->setAxis("cranelr", 1);
    steps(5);
    EXPECT_NEAR(trolley()->localPosition().z, 20.f, 1e-4);
    EXPECT_NEAR(slew(), 0.f, 1e-4);
}

TEST_F(TowerCrane, StatesWrittenBetweenStepsAreReplacedByTheAxes) {
    // Both axes rest at 0, and each step derives the states from them before moving, so values
    // written from outside have no effect.
    crane->StateScroll = 1;
    crane->StateRotatPart = 1;
    steps(3);
    EXPECT_NEAR(trolley()->localPosition().z, 20.f, 1e-4);
    EXPECT_NEAR(slew(), 0.f, 1e-4);
}

} // namespace
} // namespace gw

namespace gw {
namespace {

TEST(TowerCraneUnauthored, WithoutNodesEveryFeatureDoesNothing) {
    test::TestWorld w;
    w.scene("S", R"([{"name":"Crane","components":[{"type":"CranController"}]}])");
    ASSERT_TRUE(w.start());
    auto* crane = w.node("/Crane")->get<CranController>();
    w.engine->setAxis("cranelr", 1);
    w.engine->setAxis("craneUD", 1);
    crane->DownPointerDown();
    // Real frames are run here: 0.2 seconds hold ten fixed steps, each shortening by 0.05, which
    // takes the length from 9 to 8.5.
    w.seconds(0.2);
    EXPECT_NEAR(crane->yAxis, 9.f - 10 * 0.05f, 1e-4);   // the length is kept even with no rope
}

} // namespace
} // namespace gw
