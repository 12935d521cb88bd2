// Bulldozer blade: forward-only lift, slot placement on the truck, tipping, return, completion.
#include <gtest/gtest.h>

#include "contact_machine_support.h"
#include "machines/buildozer.h"

namespace gw {
namespace {

using contact_machines_test::MachineWorld;
using contact_machines_test::withStage;

// Builds a machine with two Buildozer components: one on the root, wired to the exhaust, and one
// on FrontHand, wired to the arms, the hand and the dust. The slots text becomes the truck's
// children, so a test can leave them out. The poses written here (Arms at -30, Carry at 0.4, 0.3,
// 0 turned by 10) are the numbers the tests compare with.
std::string dozerScene(const std::string& slots) {
    return withStage(R"(
  {"name":"Bulldozer","position":[0,1,0],"components":[
     {"type":"Body","fields":{"mass":1500}},
     {"type":"BoxVolume","fields":{"size":[2,1,3]}},
     {"type":"Vehicle","fields":{"playerControl":true}},
     {"type":"Buildozer","fields":{"Bulldozer":".","silencerParticles":"Smoke"}}],
   "children":[
     {"name":"Smoke","active":false},
     {"name":"Dust","components":[{"type":"Particles","fields":{"playing":false}}]},
     {"name":"Arms","position":[0,0.2,1.8],"rotation":[0,-90,-30],"children":[
       {"name":"FrontHand","components":[
          {"type":"BoxVolume","fields":{"size":[1,1,2.4],"trigger":true}},
          {"type":"Buildozer","fields":{"Bulldozer":"../..","front":"..","hand":".","handAngleMax":0,
             "sandParticles":"../../Dust"}}],
        "children":[{"name":"Carry","position":[0.4,0.3,0],"rotation":[0,0,10]}]}]}]},
  {"name":"Stone","tag":"Stone","position":[30,0.3,0],"components":[{"type":"BoxVolume","fields":{"trigger":true,"size":[0.6,0.6,0.6]}}]},
  {"name":"Rock","tag":"Stone","position":[30,0.3,5],"components":[{"type":"BoxVolume","fields":{"trigger":true,"size":[0.6,0.6,0.6]}}]},
  {"name":"Truck","tag":"Loader","position":[-30,1,0],"components":[{"type":"BoxVolume","fields":{"trigger":true,"size":[2,2,4]}}],
   "children":[)" + slots + "]}");
}

// The slots share one name, so only the position tells them apart: slot n lies at z = n - 1, which
// puts slot 0 at -1 and slot 3 at 2.
const char* kFourSlots = R"({"name":"Slot","position":[0,1,-1]},{"name":"Slot","position":[0,1,0]},
                            {"name":"Slot","position":[0,1,1]},{"name":"Slot","position":[0,1,2]})";
const char* kHand = "/Bulldozer/Arms/FrontHand";

// Runs the machine through the engine, with the throttle axis for driving and nodes moved by hand
// for contacts. A test calls build first, since the accessors look up nodes of the started scene.
class BuildozerTest : public ::testing::Test {
protected:
    void build(const std::string& slots = kFourSlots) {
        w.scene("Site", dozerScene(slots));
        ASSERT_TRUE(w.start());
        // The body's underside starts at 0.5 (centre 1, height 1) above ground whose top is at 0,
        // so these frames let it settle before anything is measured.
        w.frame(30);
    }
    Buildozer& blade() { return *w.node(kHand)->get<Buildozer>(); }
    Vehicle& vehicle() { return *w.node("/Bulldozer")->get<Vehicle>(); }
    Particles& dust() { return *w.node("/Bulldozer/Dust")->get<Particles>(); }
    // The axis keeps its value when this returns, so the machine goes on driving until a test sets
    // the throttle again.
    void drive(float throttle) {
        w.engine->setAxis("Throttle", throttle);
        w.seconds(0.5);
    }
    // Brings the other node to the blade instead of steering the machine to it. The extra frames
    // let the physics step notice the new overlap and report the contact.
    void touch(const std::string& path) { w.moveOnto(path, kHand); w.frame(3); }
    void leave(const std::string& path) { w.moveAway(path); w.frame(3); }
    // The throttle has to be forward when the contact arrives, or the stone is not lifted. The
    // wait then covers the two moves of the lift, about a second each, after which the player has
    // control again.
    void liftAndSettle(const std::string& stone = "/Stone") {
        drive(1);
        touch(stone);
        w.engine->setAxis("Throttle", 0);
        w.seconds(2.1);
    }

    MachineWorld w;
};

TEST_F(BuildozerTest, DrivingForwardIntoAStoneLiftsItOntoTheBlade) {
    build();
    drive(1);
    ASSERT_EQ(vehicle().direction(), 1);
    touch("/Stone");
    Node* stone = blade().myLoad.get();
    ASSERT_NE(stone, nullptr);
    EXPECT_TRUE(blade().load);
    EXPECT_EQ(stone->parent(), w.node(kHand));
    EXPECT_EQ(stone->tag(), "Untagged");
    // The stone takes over the local pose of the Carry node, position and 10 degree turn alike.
    EXPECT_NEAR(glm::distance(stone->localPosition(), Vec3(0.4f, 0.3f, 0)), 0, 1e-4);
    EXPECT_NEAR(stone->localEulerAngles().z, 10, 1e-3);
    EXPECT_FALSE(vehicle().playerControl);
    EXPECT_TRUE(dust().isPlaying());
    // Only the instance on "FrontHand" answers contacts.
    EXPECT_FALSE(w.node("/Bulldozer")->get<Buildozer>()->load);

    w.seconds(1.05);
    // The lift runs in two stages: the arms turn first, from -30 to 20, and the hand follows to
    // -55. Control stays off in between. wrapAngle is applied because 305 and -55 are the same
    // turn.
    EXPECT_NEAR(wrapAngle(w.node("/Bulldozer/Arms")->localEulerAngles().z), 20, 1e-3);
    EXPECT_FALSE(vehicle().playerControl);
    w.seconds(1.05);
    EXPECT_NEAR(wrapAngle(w.node(kHand)->localEulerAngles().z), -55, 1e-3);
    EXPECT_TRUE(vehicle().playerControl);
    EXPECT_FALSE(dust().isPlaying());
}

TEST_F(BuildozerTest, ReversingIntoAStoneDoesNotLiftIt) {
    build();
    drive(-1);
    ASSERT_EQ(vehicle().direction(), -1);
    touch("/Stone");
    EXPECT_FALSE(blade().load);
    EXPECT_EQ(w.node("/Stone")->tag(), "Stone");
    EXPECT_TRUE(vehicle().playerControl);
}

TEST_F(BuildozerTest, ASecondStoneWhileCarryingIsIgnored) {
    build();
    liftAndSettle();
    // Driving forward again rules out the direction as the reason for the refusal, leaving the
    // load already carried.
    drive(1);
    touch("/Rock");
    EXPECT_EQ(w.node("/Rock")->tag(), "Stone");
    EXPECT_EQ(w.node("/Rock")->parent(), nullptr);
    EXPECT_TRUE(vehicle().playerControl);
}

TEST_F(BuildozerTest, DeliveryPlacesTheStoneInTheNextSlotAndTipsTheBlade) {
    build();
    liftAndSettle();
    Node* stone = blade().myLoad.get();
    touch("/Truck");
    EXPECT_EQ(stone->parent(), w.node("/Truck"));
    EXPECT_NEAR(glm::distance(stone->localPosition(), Vec3(0, 1, -1)), 0, 1e-4);
    EXPECT_FALSE(blade().myLoad);
    EXPECT_EQ(blade().index, 1);
    EXPECT_EQ(w.progress(), std::vector<float>{1});
    // myLoad is cleared as soon as the stone is placed, but load stays true until the tipping
    // ends.
    EXPECT_TRUE(blade().load);
    EXPECT_FALSE(vehicle().playerControl);
    EXPECT_TRUE(dust().isPlaying());

    // A second touch during the tipping replays it but places and counts nothing.
    leave("/Truck");
    w.seconds(0.5);
    touch("/Truck");
    EXPECT_EQ(blade().index, 1);
    EXPECT_EQ(w.progress().size(), 1u);
    EXPECT_TRUE(dust().isPlaying());
    // Counted from the second touch, since the replay started the tipping afresh half a second
    // into the first one.
    w.seconds(2.1);
    EXPECT_FALSE(blade().load);
    EXPECT_TRUE(vehicle().playerControl);
    EXPECT_FALSE(dust().isPlaying());
}

TEST_F(BuildozerTest, LeavingTheTruckReturnsTheBladeAfterAPause) {
    build();
    liftAndSettle();
    touch("/Truck");
    leave("/Truck");
    // At 0.9 seconds the arms still hold the raised 20 degrees. By 3.1 seconds the pause and the
    // return are both over, and arms and hand are back at their authored -30 and 0.
    w.seconds(0.9);
    EXPECT_NEAR(wrapAngle(w.node("/Bulldozer/Arms")->localEulerAngles().z), 20, 1e-3);
    w.seconds(2.2);
    EXPECT_NEAR(wrapAngle(w.node("/Bulldozer/Arms")->localEulerAngles().z), -30, 1e-3);
    EXPECT_NEAR(wrapAngle(w.node(kHand)->localEulerAngles().z), 0, 1e-3);
}

TEST_F(BuildozerTest, FourthDeliveryCompletesBeforeReportingFour) {
    build();
    // Stands for three earlier deliveries, so the next stone goes to slot 3 at z = 2 and is
    // reported as 4.
    blade().index = 3;
    liftAndSettle();
    touch("/Truck");
    EXPECT_EQ(w.progress(), std::vector<float>{4});
    // The recorder notes the completion flag at the moment UpdateMe arrives. True means completion
    // was requested before the progress was reported, an order the final value alone would not
    // show.
    EXPECT_EQ(w.engine->findScript<contact_machines_test::MissionRecorder>()->completedBefore, std::vector<bool>{true});
    EXPECT_NEAR(glm::distance(w.node("/Truck/Stone")->localPosition(), Vec3(0, 1, 2)), 0, 1e-4);
}

TEST_F(BuildozerTest, ATruckWithoutThatSlotKeepsTheStoneWhereItIsAndCounts) {
    // With no children under the truck, the stone changes parent but keeps its world position. The
    // delivery still raises the index and leaves a warning in the log.
    build("");
    liftAndSettle();
    Node* stone = blade().myLoad.get();
    Vec3 before = stone->position();
    touch("/Truck");
    EXPECT_EQ(stone->parent(), w.node("/Truck"));
    EXPECT_NEAR(glm::distance(stone->position(), before), 0, 1e-3);
    EXPECT_EQ(blade().index, 1);
    EXPECT_TRUE(w.logHas("warning: /Truck has no slot 0; the stone is not placed"));
}

TEST_F(BuildozerTest, ExhaustFollowsTheThrottleInEveryInstance) {
    build();
    w.engine->setAxis("Throttle", 1);
    w.frame(4);
    // Smoke is wired to the component on the root, not to the one on the blade, so this shows that
    // the instance which ignores contacts still runs the exhaust.
    EXPECT_TRUE(w.node("/Bulldozer/Smoke")->activeSelf());
    w.engine->setAxis("Throttle", 0);
    w.frame(4);
    EXPECT_FALSE(w.node("/Bulldozer/Smoke")->activeSelf());
}

} // namespace
} // namespace gw

namespace gw {
namespace {

// Without the machine's node there is no drive direction, so nothing is lifted.
TEST(BuildozerUnwired, WithoutTheMachineNothingIsLifted) {
    contact_machines_test::MachineWorld w;
    w.scene("Site", contact_machines_test::withStage(R"(
      {"name":"FrontHand","position":[0,1,0],"components":[{"type":"Body","fields":{"kinematic":true}},
         {"type":"BoxVolume","fields":{"trigger":true}},{"type":"Buildozer"}]},
      {"name":"Stone","tag":"Stone","position":[0,1,20],"components":[{"type":"BoxVolume","fields":{"trigger":true}}]},
      {"name":"Truck","tag":"Loader","position":[20,1,0],"components":[{"type":"BoxVolume","fields":{"trigger":true}}]})"));
    ASSERT_TRUE(w.start());
    w.moveOnto("/Stone", "/FrontHand");
    w.frame(3);
    w.moveOnto("/Truck", "/FrontHand");
    w.frame(3);
    w.moveAway("/Truck");
    // Long enough to outlast a lift or a blade return, so a sequence started by mistake would have
    // run its course before the checks.
    w.seconds(4);
    EXPECT_FALSE(w.node("/FrontHand")->get<Buildozer>()->load);
    EXPECT_EQ(w.node("/Stone")->tag(), "Stone");
}

} // namespace
} // namespace gw
