// Mobile crane: slew, telescope and hoist from hold buttons within their bounds, the anchors it
// keeps, rain, the level-3 magnet, and the ways to lose the game.
#include <gtest/gtest.h>

#include "flow/game_manager.h"
#include "machines/joints.h"
#include "machines/mobile_cran.h"
#include "platform/core/engine.h"
#include "support/test_world.h"

namespace gw {
namespace {

// The y scales of Rod and Rope, 0.3210275 and 0.3766888, equal the values yAxis and yAxis1 start
// from, so the tests can count steps from them. Rope hangs under Upper and not under the boom, so
// it reaches Tip only because the crane moves it there. End lies 10 units down the rope in local
// space, which puts it 10 times the rope's y scale below the rope in the world.
const char* kScene = R"([
  {"name":"Manager","components":[{"type":"GameManager"}]},
  {"name":"Crane","components":[{"type":"MobileCran","fields":{
     "body":"Upper","minBody":-30,"maxBody":30,"cranRod":"Upper/Boom/Rod","rope":"Upper/Rope",
     "hookParent":"HookParent","hook":"HookParent/Hook","magnet":"HookParent/Magnet",
     "position":"Upper/Boom/Rod/Tip","rainParitcles":"Rain","hookPosition":"Upper/Rope/End",
     "SilencerParticles":"Smoke"}}],
   "children":[
     {"name":"Upper","children":[
        {"name":"Boom","position":[0,2,1],"rotation":[-40,0,0],"children":[
           {"name":"Rod","scale":[1,0.3210275,1],"children":[{"name":"Tip","position":[0,20,0]}]}]},
        {"name":"Rope","scale":[1,0.3766888,1],"children":[{"name":"End","position":[0,-10,0]}]}]},
     {"name":"HookParent","children":[{"name":"Hook"},{"name":"Magnet","active":false}]},
     {"name":"Rain","active":false},{"name":"Smoke","active":false}]}])";

class MobileCrane : public ::testing::Test {
protected:
    // The level is stored and flushed before boot because the engine starts from the same data
    // folder. The scene is written once, since some tests call this several times on one world.
    // The crane is looked up again after each boot, and a Node pointer taken before a second call
    // must not be used after it.
    void startAt(int level, std::uint64_t seed = 1) {
        if (w.scenes.empty()) w.scene("GamePlay", kScene);
        SettingsStore s(w.engine->log());
        s.open(w.data);
        s.setInt("level", level);
        s.flush();
        BootOptions o;
        o.contentDir = w.content;
        o.dataDir = w.data;
        o.seed = seed;
        o.values["mode"] = 1;
        ASSERT_TRUE(w.engine->boot(o));
        w.frame();
        crane = w.node("/Crane")->get<MobileCran>();
    }
    // Calls the crane's step directly, so a test counts exact steps while engine time stands
    // still; whatever waits for time to pass needs w.seconds instead.
    void steps(int n) { for (int i = 0; i < n; ++i) crane->fixedUpdate(); }
    GameManager* manager() { return w.node("/Manager")->get<GameManager>(); }

    test::TestWorld w;
    MobileCran* crane = nullptr;
};

TEST_F(MobileCrane, SlewButtonsTurnTheSuperstructureWithinItsLimits) {
    startAt(1);
    crane->RightPointerDown();
    steps(10);
    // Ten steps of 0.4 degrees each; the same angle after the release shows that nothing keeps
    // turning.
    EXPECT_NEAR(joints::wrappedAngle(*w.node("/Crane/Upper"), joints::Axis::Y), 4.f, 1e-3);
    crane->RightPointerUp();
    steps(10);
    EXPECT_NEAR(joints::wrappedAngle(*w.node("/Crane/Upper"), joints::Axis::Y), 4.f, 1e-3);
    crane->LeftPointerDown();
    // From 4 to -30 degrees takes about 85 steps of 0.4, so 200 leave plenty over. The limit is
    // tested before the turn, hence the allowance down to -30.4 plus a little rounding.
    steps(200);   // to the lower limit, at most one step past it
    float a = joints::wrappedAngle(*w.node("/Crane/Upper"), joints::Axis::Y);
    EXPECT_LE(a, -30.f);
    EXPECT_GT(a, -30.4f - 1e-3f);
    crane->LeftPointerUp();
    EXPECT_EQ(crane->StateBody, 0);
}

TEST_F(MobileCrane, TelescopeExtendsWithoutBoundAndRetractsToItsStart) {
    startAt(1);
    Node* rod = w.node("/Crane/Upper/Boom/Rod");
    crane->ExtendPointerDown();
    steps(100);
    // 100 steps of 0.05 add 5 to the scale.
    EXPECT_NEAR(crane->yAxis, 0.3210275f + 5.f, 1e-3);
    EXPECT_NEAR(rod->localScale().y, crane->yAxis, 1e-6);
    crane->ExtendPointerUp();
    crane->RetractPointerDown();
    // About 100 steps undo the extension and the rest show that the boom then holds. A step begun
    // just above the start value may end up to 0.05 below it.
    steps(200);
    EXPECT_LE(crane->yAxis, 0.3210275f);
    EXPECT_GT(crane->yAxis, 0.3210275f - 0.05f);
    crane->RetractPointerUp();
    EXPECT_EQ(crane->StateLBow, 0);
}

TEST_F(MobileCrane, HoistStaysBetweenItsBoundsTestedBeforeTheChange) {
    startAt(1);
    Node* rope = w.node("/Crane/Upper/Rope");
    crane->DownPointerDown();   // pays out
    steps(1);
    EXPECT_NEAR(crane->yAxis1, 0.3866888f, 1e-5);
    steps(200);
    // After 65 steps the scale is 1.0266888, still under the bound, so one more step of 0.01 is
    // made and the rope rests at 1.0366888.
    EXPECT_GE(crane->yAxis1, 1.033676f);
    EXPECT_LT(crane->yAxis1, 1.033676f + 0.01f);
    EXPECT_NEAR(rope->localScale().y, crane->yAxis1, 1e-6);
    crane->DownPointerUp();
    crane->UpPointerDown();     // hauls in
    steps(200);
    // Hauling in ends the same way: 0.1066888 is still above 0.1, so the last step leaves
    // 0.0966888.
    EXPECT_LE(crane->yAxis1, 0.1f);
    EXPECT_GT(crane->yAxis1, 0.09f);
    crane->UpPointerUp();
    EXPECT_EQ(crane->DownUpStat, 0);
}

TEST_F(MobileCrane, FullyRetractedBoomHeldInLocksTheHoist) {
    startAt(1);
    // The boom starts at its shortest, so Retract changes nothing on the boom itself, yet holding
    // it blocks the hoist in both directions.
    crane->RetractPointerDown();
    crane->DownPointerDown();
    steps(10);
    EXPECT_NEAR(crane->yAxis1, 0.3766888f, 1e-6);
    crane->UpPointerDown();
    steps(10);
    EXPECT_NEAR(crane->yAxis1, 0.3766888f, 1e-6);
    EXPECT_NEAR(crane->yAxis, 0.3210275f, 1e-6);
}

TEST_F(MobileCrane, StopMoveHoldsTheRopeUntilTwoSecondsAfterDownIsFirstHeld) {
    startAt(1);
    crane->stopMove = true;
    crane->DownPointerDown();
    // The hold is measured in engine time, so the world runs here instead of direct steps. 1.9 s
    // is just short of the mark; the next 0.2 s passes it and leaves some steps for the rope to
    // move.
    w.seconds(1.9);
    EXPECT_TRUE(crane->stopMove);
    EXPECT_NEAR(crane->yAxis1, 0.3766888f, 1e-6);
    w.seconds(0.2);
    EXPECT_FALSE(crane->stopMove);
    EXPECT_GT(crane->yAxis1, 0.3766888f);
}

TEST_F(MobileCrane, RopeAndHookFollowTheirAnchors) {
    startAt(1);
    crane->ExtendPointerDown();
    crane->DownPointerDown();
    steps(20);
    // Extending stops before the last step so that the tip rests where the rope is attached to it.
    crane->ExtendPointerUp();
    steps(1);   // anchors are followed before this step's hoist change
    Node* tip = w.node("/Crane/Upper/Boom/Rod/Tip");
    Node* rope = w.node("/Crane/Upper/Rope");
    EXPECT_NEAR(glm::length(rope->position() - tip->position()), 0.f, 1e-3);
    // Down is still held, so the 21st step took the hook to the rope's end at scale 0.5766888,
    // 5.766888 below the rope, and only then raised yAxis1 to 0.5866888. Subtracting 0.01 gives
    // back the scale the hook saw.
    EXPECT_NEAR(w.node("/Crane/HookParent")->position().y, rope->position().y - 10 * (crane->yAxis1 - 0.01f), 1e-3);
}

TEST_F(MobileCrane, LevelThreeHangsTheMagnetInPlaceOfTheHook) {
    startAt(3);
    EXPECT_FALSE(w.node("/Crane/HookParent/Hook")->activeSelf());
    EXPECT_TRUE(w.node("/Crane/HookParent/Magnet")->activeSelf());
    startAt(2);
    EXPECT_TRUE(w.node("/Crane/HookParent/Hook")->activeSelf());
    EXPECT_FALSE(w.node("/Crane/HookParent/Magnet")->activeSelf());
}

TEST_F(MobileCrane, RainsOnlyWhenThreeIsDrawn) {
    bool sawRain = false, sawDry = false;
    // The seeds are fixed, so the draws repeat from run to run, and there are enough of them for
    // both outcomes to turn up.
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        startAt(1, seed);
        ASSERT_GE(crane->randomNumber, 0);
        ASSERT_LE(crane->randomNumber, 3);
        EXPECT_TRUE(w.logHas("Random Number: " + std::to_string(crane->randomNumber)));
        bool rain = w.node("/Crane/Rain")->activeSelf();
        EXPECT_EQ(rain, crane->randomNumber == 3) << seed;
        (rain ? sawRain : sawDry) = true;
    }
    EXPECT_TRUE(sawRain);
    EXPECT_TRUE(sawDry);
}

TEST_F(MobileCrane, TouchingADestroyerOrFallingEndsTheGame) {
    startAt(1);
    // The created nodes carry no components, so the name is all that tells a Destroyer from a
    // Rock.
    Node* other = w.engine->createNode("Destroyer");
    crane->onTriggerEnter(*other);
    EXPECT_TRUE(manager()->isOver);

    startAt(1);
    Node* bystander = w.engine->createNode("Rock");
    crane->onTriggerEnter(*bystander);
    EXPECT_FALSE(manager()->isOver);
    // The height is checked within the crane's step, so a single one ends the game.
    w.node("/Crane")->setPosition(Vec3(0, -114.59f, 0));
    steps(1);
    EXPECT_TRUE(manager()->isOver);
}

} // namespace
} // namespace gw

namespace gw {
namespace {

TEST(MobileCraneUnauthored, WithoutNodesEveryFeatureDoesNothing) {
    test::TestWorld w;
    w.scene("S", R"([{"name":"Crane","components":[{"type":"MobileCran"}]},
                     {"name":"Destroyer","components":[{"type":"BoxVolume","fields":{"trigger":true}}]}])");
    ASSERT_TRUE(w.start("", 1));
    auto* crane = w.node("/Crane")->get<MobileCran>();
    crane->RightPointerDown();
    crane->ExtendPointerDown();
    crane->DownPointerDown();
    w.seconds(0.2);
    crane->onTriggerEnter(*w.node("/Destroyer"));   // no GameManager in the scene
    // yAxis1 counts on without a rope to scale: 0.2 s holds ten steps of 0.01. Extend is held and
    // not Retract, which would have locked the hoist.
    EXPECT_NEAR(crane->yAxis1, 0.3766888f + 10 * 0.01f, 1e-4);
}

} // namespace
} // namespace gw
