// Excavator: joints from the four axes within limits, the dig-and-dump cycle, level 10's boom
// limit and water, the grapple jaws and the fall check.
#include <gtest/gtest.h>

#include <string>

#include "flow/game_manager.h"
#include "machines/excavator_control.h"
#include "machines/joints.h"
#include "platform/core/engine.h"
#include "support/test_world.h"

namespace gw {
namespace {

using joints::Axis;

// Stands in for the mission script: logs each progress report.
class MissionProbe : public NodeScript {
public:
    // Cuts the value to a whole number, so a report of 1 is logged as "UpdateMe 1", the text the
    // tests search for.
    void UpdateMe(float value) { engine().log().write("UpdateMe " + std::to_string(static_cast<int>(value))); }
};

// The component and its op are registered under the names the scene and the excavator's reports
// use; the world takes this function at construction, before the scene is loaded.
void registerMissionProbe(Registry& r) { r.add<MissionProbe>("MissionAI").op("UpdateMe", &MissionProbe::UpdateMe); }

// Paths without a leading slash start at Exc. Bucket is the active tool, with Scoop and Grapple
// inactive until a test swaps them. The four Sand nodes share a name, so the later ones are
// addressed as /Sand#1 to /Sand#3. The boom's authored upper limit of 60 differs from level 10's
// 50, which lets the tests tell them apart.
const char* kScene = R"([
  {"name":"Manager","components":[{"type":"GameManager"}]},
  {"name":"Mission","components":[{"type":"MissionAI"}]},
  {"name":"Exc","components":[{"type":"ExcavatorControl","fields":{
     "body":"Body","lBow":"Body/Boom","arm":"Body/Boom/Arm","hand":"Body/Boom/Arm/Bucket",
     "waterhand":"Body/Boom/Arm/Scoop","grapple":"Body/Boom/Arm/Grapple",
     "grappleleft":"Body/Boom/Arm/Grapple/Left","grappleright":"Body/Boom/Arm/Grapple/Right",
     "minBody":-90,"maxBody":90,"minLBow":-30,"maxLBow":60,"minArm":-40,"maxArm":40,
     "minHand":-60,"maxHand":40,"maxGrapple":50,"minGrapple":-6,
     "sandInhand":"SandInHand","sandParticles":"SandFx","waterInhand":"WaterInHand","waterParticles":"WaterFx",
     "sandInTruck":"/Truck/Heap","silencerParticles":"Smoke"}}],
   "children":[
     {"name":"Body","children":[{"name":"Boom","children":[{"name":"Arm","children":[
        {"name":"Bucket"},{"name":"Scoop","active":false},
        {"name":"Grapple","active":false,"children":[{"name":"Left"},{"name":"Right"}]}]}]}]},
     {"name":"SandInHand","active":false},{"name":"SandFx"},{"name":"WaterInHand","active":false},{"name":"WaterFx"},
     {"name":"Smoke"}]},
  {"name":"Truck","children":[{"name":"Heap","scale":[1,0.1,1]}]},
  {"name":"Sand","tag":"PickAble"},{"name":"Sand","tag":"PickAble"},{"name":"Sand","tag":"PickAble"},{"name":"Sand","tag":"PickAble"},
  {"name":"Thrower"},
  {"name":"Water","tag":"waterr","scale":[3,5,3]}])";

class Excavator : public ::testing::Test {
protected:
    // The level has to be saved and flushed to the world's data folder before start, because the
    // excavator picks its boom limit from it while starting. Exc is null until this has run, so a
    // test calls it first.
    void startAt(int level) {
        w.scene("GamePlay", kScene);
        SettingsStore s(w.engine->log());
        s.open(w.data);
        s.setInt("level", level);
        s.flush();
        ASSERT_TRUE(w.start("", 1));
        exc = w.node("/Exc")->get<ExcavatorControl>();
    }
    float angleOf(const std::string& path, Axis axis) { return joints::wrappedAngle(*w.node(path), axis); }
    void turn(const std::string& path, Vec3 euler) { w.node(path)->setLocalEulerAngles(euler); }
    // Physics steps with the bucket axis held at `value`, released after.
    void stepHand(float value, int steps = 1) {
        // Calling fixedUpdate directly gives an exact number of steps without advancing frames or
        // timers. The axis goes back to 0 afterwards so that later frames do not move the tool.
        w.engine->setAxis("execHand", value);
        for (int i = 0; i < steps; ++i) exc->fixedUpdate();
        w.engine->setAxis("execHand", 0);
    }
    // From 0 degrees: the 22nd step reads -42, below -40, and sets digging attitude.
    void openToDig(const std::string& tool) {
        // Starting from 0 makes the step count exact: at 2 degrees a step, step n reads -2(n-1),
        // so step 22 reads -42 and leaves the tool at -44, where curlToDump begins.
        turn(tool, Vec3(0));
        stepHand(-1, 22);
    }
    // From -44 degrees: the 34th step reads 22, above 20, and sets dumping attitude.
    void curlToDump() { stepHand(1, 34); }
    GameManager* manager() { return w.node("/Manager")->get<GameManager>(); }

    test::TestWorld w{registerMissionProbe};
    ExcavatorControl* exc = nullptr;
};

TEST_F(Excavator, AxisAboveHalfMovesEachJointOneStepPerPhysicsStep) {
    startAt(1);
    struct Case { const char* axis; const char* node; Axis a; float step; };
    for (Case c : {Case{"execBody", "/Exc/Body", Axis::Y, 0.8f}, {"execLBow", "/Exc/Body/Boom", Axis::X, 0.6f},
                   {"execArm", "/Exc/Body/Boom/Arm", Axis::X, 0.4f}, {"execHand", "/Exc/Body/Boom/Arm/Bucket", Axis::X, 2.f}}) {
        SCOPED_TRACE(c.axis);
        // Exactly half deflection in either direction is still no command, so the joint stays at
        // 0.
        for (float v : {0.5f, -0.5f}) {
            w.engine->setAxis(c.axis, v);
            w.seconds(0.2);
            EXPECT_NEAR(angleOf(c.node, c.a), 0.f, 1e-4);
        }
        // Just past half gives the full step, not one scaled by the axis: ten slew steps of 0.8
        // make 8 degrees, not 4.08.
        w.engine->setAxis(c.axis, 0.51f);
        w.seconds(0.2);   // ten physics steps
        EXPECT_NEAR(angleOf(c.node, c.a), 10 * c.step, 1e-3);
        w.engine->setAxis(c.axis, -0.51f);
        w.seconds(0.2);
        EXPECT_NEAR(angleOf(c.node, c.a), 0.f, 1e-3);
        // Released so that this joint stays still while the next one is measured.
        w.engine->setAxis(c.axis, 0);
    }
}

TEST_F(Excavator, JointLimitsAreTestedBeforeTheStep) {
    startAt(1);
    // 350 degrees reads as -10; below the lower limit the slew does not go further down.
    exc->minBody = -10;
    turn("/Exc/Body", Vec3(0, 350, 0));
    // The angle equals the lower limit of -10, and moving down needs an angle above it, so nothing
    // changes. Moving up tests only the upper limit, which gives -10 + 0.8 = -9.2.
    w.engine->setAxis("execBody", -1);
    exc->fixedUpdate();
    EXPECT_NEAR(angleOf("/Exc/Body", Axis::Y), -10.f, 1e-4);
    w.engine->setAxis("execBody", 1);
    exc->fixedUpdate();
    EXPECT_NEAR(angleOf("/Exc/Body", Axis::Y), -9.2f, 1e-4);
    // Just inside the boom's upper limit: one full step more, then it stops past the limit.
    w.engine->setAxis("execBody", 0);
    w.engine->setAxis("execLBow", 1);
    turn("/Exc/Body/Boom", Vec3(59.9f, 0, 0));
    // The first step reads 59.9, under the limit of 60, and adds 0.6 to reach 60.5. The other four
    // read 60.5 and move nothing.
    for (int i = 0; i < 5; ++i) exc->fixedUpdate();
    EXPECT_NEAR(angleOf("/Exc/Body/Boom", Axis::X), 60.5f, 1e-3);
}

// Each physics step derives the states from the axes before using them, so values written from
// outside last until the next step at most. Had they been used, the bucket and the slew would have
// left 0.
TEST_F(Excavator, StatesWrittenBetweenStepsAreReplacedByTheAxes) {
    startAt(1);
    exc->StateHand = 1;
    exc->StateBody = -1;
    w.seconds(0.1);
    EXPECT_EQ(exc->StateHand, 0);
    EXPECT_NEAR(angleOf("/Exc/Body/Boom/Arm/Bucket", Axis::X), 0.f, 1e-4);
    EXPECT_NEAR(angleOf("/Exc/Body", Axis::Y), 0.f, 1e-4);
}

TEST_F(Excavator, PicksOnlyInDiggingAttitudeAndDeliversInsideTheDropZone) {
    startAt(1);
    Node* sand = w.node("/Sand");
    exc->onTriggerStay(*sand);
    EXPECT_TRUE(w.node("/Sand") == sand);   // pickNow false: nothing taken
    EXPECT_FALSE(exc->picked);

    // Step 21 reads -40 and then moves to -42. The comparison is strict and uses the angle read
    // before the move, so digging attitude comes one step later.
    stepHand(-1, 21);   // reads -40 last: not below it yet
    EXPECT_FALSE(exc->pickNow);
    stepHand(-1);
    EXPECT_TRUE(exc->pickNow);
    // This is the angle the last step read; the bucket itself has already moved on to -44.
    EXPECT_NEAR(exc->angle, -42.f, 1e-3);
    exc->onTriggerStay(*sand);
    EXPECT_TRUE(exc->picked);
    EXPECT_TRUE(w.node("/Exc/SandInHand")->activeSelf());
    EXPECT_FALSE(w.node("/Exc/SandFx")->activeSelf());
    w.frame();
    // Taking a piece removes it from the scene, seen here after a frame. Three pieces remain,
    // numbered up to /Sand#2, so the highest number no longer resolves.
    EXPECT_EQ(w.engine->find("/Sand#3"), nullptr);   // one of the four pieces is gone

    curlToDump();   // curled past 20 outside the zone: dumping attitude, nothing delivered
    EXPECT_TRUE(exc->dropNow);
    EXPECT_FALSE(exc->pickNow);
    EXPECT_EQ(exc->count, 0);
    // A delivery needs a carried load, dumping attitude and contact with the zone. The first two
    // already hold, so the contact completes it without another physics step.
    exc->onTriggerStay(*w.node("/Thrower"));   // driving into the zone delivers at once
    EXPECT_EQ(exc->count, 1);
    EXPECT_FALSE(exc->picked);
    EXPECT_TRUE(w.logHas("1"));
    EXPECT_TRUE(w.logHas("UpdateMe 1"));
    EXPECT_FALSE(w.node("/Exc/SandInHand")->activeSelf());
    EXPECT_TRUE(w.node("/Exc/SandFx")->activeSelf());
    w.seconds(1.1);
    // One load raises the heap's height from 0.1 to 0.13, and the growth has ended within 1.1
    // seconds.
    EXPECT_NEAR(w.node("/Truck/Heap")->localScale().y, 0.13f, 1e-4);

    // Leaving the zone: a carried load is kept until the bucket is back in it.
    exc->onTriggerExit(*w.node("/Thrower"));
    EXPECT_FALSE(exc->throwNow);
}

TEST_F(Excavator, FourthDeliveryCompletesTheLevelATenthOfASecondLater) {
    startAt(1);
    for (int load = 1; load <= 4; ++load) {
        openToDig("/Exc/Body/Boom/Arm/Bucket");
        exc->onTriggerStay(*w.node("/Sand"));
        ASSERT_TRUE(exc->picked) << load;
        // The frame lets the taken piece disappear, so the next lookup of /Sand finds a different
        // one.
        w.frame();
        curlToDump();
        exc->onTriggerStay(*w.node("/Thrower"));
        // Leaving clears throwNow, so the next load waits for a new contact with the zone.
        exc->onTriggerExit(*w.node("/Thrower"));
        EXPECT_EQ(exc->count, load);
        // The wait is skipped after the fourth load so that the frames counted below start right
        // at that delivery.
        if (load < 4) w.seconds(0.2);
    }
    EXPECT_TRUE(w.logHas("UpdateMe 4"));
    EXPECT_FALSE(w.logHas(" this the complete"));
    w.frame(5);   // 0.083 s
    EXPECT_FALSE(manager()->levelselectioncheck);
    w.frame(2);   // 0.117 s
    EXPECT_TRUE(w.logHas(" this the complete"));
    EXPECT_TRUE(manager()->levelselectioncheck);
}

TEST_F(Excavator, LevelTenCapsTheBoomAndEmptiesTheWaterOnTheFourthScoop) {
    startAt(10);
    EXPECT_EQ(exc->maxLBow, 50.f);
    // The hand axis drives whichever tool is active, so from here the steps turn Scoop instead of
    // Bucket.
    w.node("/Exc/Body/Boom/Arm/Bucket")->setActive(false);
    w.node("/Exc/Body/Boom/Arm/Scoop")->setActive(true);
    Node* water = w.node("/Water");
    // Unlike sand, the water node stays in the scene and shrinks, so one pointer serves the whole
    // loop.
    for (int scoop = 1; scoop <= 4; ++scoop) {
        openToDig("/Exc/Body/Boom/Arm/Scoop");
        exc->onTriggerStay(*water);
        ASSERT_TRUE(exc->picked);
        EXPECT_TRUE(w.node("/Exc/WaterInHand")->activeSelf());
        EXPECT_FALSE(w.node("/Exc/WaterFx")->activeSelf());
        curlToDump();
        exc->onTriggerStay(*w.node("/Thrower"));
        exc->onTriggerExit(*w.node("/Thrower"));
        w.seconds(2.1);
        // The height drops by 1 per load: 4, 3, 2. The fourth load is left out because it takes
        // the scale to zero rather than to 1.
        if (scoop < 4) { EXPECT_NEAR(water->localScale().y, 5.f - scoop, 1e-4) << scoop; }
    }
    w.frame(2);
    EXPECT_NEAR(water->localScale().y, 0.f, 1e-5);
    EXPECT_NEAR(water->localScale().x, 0.f, 1e-5);
    EXPECT_EQ(exc->count, 4);
}

TEST_F(Excavator, BoomLimitOutsideLevelTenIsTheAuthoredOne) {
    startAt(9);
    EXPECT_EQ(exc->maxLBow, 60.f);
}

TEST_F(Excavator, GrappleJawsOpenToTheirLimitAndSetDiggingAttitudeByAngle) {
    startAt(1);
    w.node("/Exc/Body/Boom/Arm/Bucket")->setActive(false);
    w.node("/Exc/Body/Boom/Arm/Grapple")->setActive(true);
    // Set by hand so that the jaws' clearing of it can be seen.
    exc->pickNow = true;
    stepHand(-1, 22);   // left jaw 0 -> 44: still outside 45..55
    EXPECT_NEAR(angleOf("/Exc/Body/Boom/Arm/Grapple/Left", Axis::Z), 44.f, 1e-3);
    EXPECT_NEAR(angleOf("/Exc/Body/Boom/Arm/Grapple/Right", Axis::Z), -44.f, 1e-3);
    EXPECT_TRUE(exc->pickNow);
    // These steps read 44, 46 and 48 on the way to 50, then read 50 and stay there. A reading
    // inside 45..55 clears pickNow.
    stepHand(-1, 10);   // opens up to maxGrapple (one step past) and stops
    EXPECT_NEAR(angleOf("/Exc/Body/Boom/Arm/Grapple/Left", Axis::Z), 50.f, 1e-3);
    EXPECT_NEAR(angleOf("/Exc/Body/Boom/Arm/Grapple/Right", Axis::Z), -50.f, 1e-3);
    EXPECT_FALSE(exc->pickNow);
    EXPECT_FALSE(exc->dropNow);
    // The 25 steps cover 50 degrees. The last one reads 2 before moving to 0, which is still
    // outside -10..0, so pickNow stays false.
    stepHand(1, 25);    // closes to 0, last read at 2
    EXPECT_NEAR(angleOf("/Exc/Body/Boom/Arm/Grapple/Left", Axis::Z), 0.f, 1e-3);
    EXPECT_FALSE(exc->pickNow);
    stepHand(1);        // reads 0: within -10..0
    EXPECT_TRUE(exc->pickNow);
    // The jaw is at -2 now; two steps bring it to minGrapple at -6, and the rest move nothing.
    // These readings lie within -10..0, so pickNow holds.
    stepHand(1, 10);
    EXPECT_NEAR(angleOf("/Exc/Body/Boom/Arm/Grapple/Left", Axis::Z), -6.f, 1e-3);
    EXPECT_TRUE(exc->pickNow);
    EXPECT_FALSE(exc->dropNow);
}

// The two heights pin the fall threshold to a hundredth of a unit: -114.58 still plays on, and
// -114.59 ends the game.
TEST_F(Excavator, FallingOutOfTheWorldEndsTheGame) {
    startAt(1);
    w.node("/Exc")->setPosition(Vec3(0, -114.58f, 0));
    w.seconds(0.1);
    EXPECT_FALSE(manager()->isOver);
    w.node("/Exc")->setPosition(Vec3(0, -114.59f, 0));
    w.seconds(0.1);
    EXPECT_TRUE(manager()->isOver);
    EXPECT_TRUE(w.logHas("Game Over Fun"));
}

TEST_F(Excavator, RegistersItselfAndKeepsEffectsStillWithoutAVehicle) {
    startAt(1);
    EXPECT_EQ(ExcavatorControl::Instance.get(), exc);
    w.seconds(0.1);
    EXPECT_FALSE(w.node("/Exc/Smoke")->activeSelf());
    // Destroying Body takes the boom, arm and tools below it along, while exc lives on at /Exc.
    // The axes are then deflected so that the steps really try to use the lost joints.
    EXPECT_NO_FATAL_FAILURE(w.engine->destroy(w.node("/Exc/Body")));
    w.engine->setAxis("execBody", 1);
    w.engine->setAxis("execHand", 1);
    w.seconds(0.1);   // missing joints make their features do nothing
}

} // namespace
} // namespace gw
