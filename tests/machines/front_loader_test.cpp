// Front loader bucket: scoop and freeze, drop in the zone, return to rest, completions, exhaust.
#include <gtest/gtest.h>

#include "contact_machine_support.h"
#include "machines/front_loader.h"

namespace gw {
namespace {

using contact_machines_test::MachineWorld;
using contact_machines_test::withStage;

// The script sits on the bucket, with the arms as front, the bucket itself as hand and the machine
// two levels up. Smoke starts inactive so that the exhaust test can see it come on. Stone and Zone
// lie 20 units away, out of contact until a test moves them.
const char* kLoader = R"(
  {"name":"Loader","position":[0,1,0],"components":[
     {"type":"Body","fields":{"mass":800}},
     {"type":"BoxVolume","fields":{"size":[2,1,3]}},
     {"type":"Vehicle","fields":{"playerControl":true}}],
   "children":[
     {"name":"Smoke","active":false},
     {"name":"Arms","position":[0,0.5,1.6],"children":[
       {"name":"Bucket","position":[0,-0.3,1],"rotation":[0,90,0],"components":[
          {"type":"BoxVolume","fields":{"size":[1,1,2],"trigger":true}},
          {"type":"FrontLoader","fields":{"front":"..","hand":".","objPos":"ObjPos","Loader":"../..",
             "frontAngleMin":-30,"handAngleMax":-60,"silencerParticles":"../../Smoke"}}],
        "children":[{"name":"ObjPos","position":[0,0.3,0]}]}]}]},
  {"name":"Stone","tag":"PickAble","position":[0,0.5,20],"components":[
     {"type":"MeshRenderer"},{"type":"MeshVolume","fields":{"trigger":true}}]},
  {"name":"Zone","tag":"position1","position":[20,1,0],"components":[
     {"type":"BoxVolume","fields":{"size":[3,3,3],"trigger":true}}]})";

const char* kBucket = "/Loader/Arms/Bucket";

class FrontLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs after construction, so the virtual pickups call reaches a derived fixture's
        // override.
        w.scene("Site", withStage(std::string(kLoader) + pickups()));
        ASSERT_TRUE(w.start());
        w.frame(30);   // settle on the wheels
    }
    // An override's text is appended behind the last node of kLoader, so it must begin with a
    // comma.
    virtual std::string pickups() const { return ""; }
    FrontLoader& script() { return *w.node(kBucket)->get<FrontLoader>(); }
    // Brings the stone to the bucket instead of driving, so the machine's pose stays as it
    // settled; three frames let the contact register. The zone helpers work the same way, which
    // also suits a frozen machine.
    void scoop() { w.moveOnto("/Stone", kBucket); w.frame(3); }
    void enterZone() { w.moveOnto("/Zone", kBucket); w.frame(3); }
    void leaveZone() { w.moveAway("/Zone"); w.frame(3); }

    MachineWorld w;
};

TEST_F(FrontLoaderTest, ScoopHoldsTheMachineUntilTheArmsAreUp) {
    scoop();
    Node* stone = w.node(kBucket + std::string("/Stone"));
    ASSERT_NE(stone, nullptr);
    // Losing the PickAble tag means the carried stone no longer counts as one to pick up.
    EXPECT_EQ(stone->tag(), "Untagged");
    EXPECT_NEAR(stone->localPosition().y, 0.3f, 1e-4);
    EXPECT_TRUE(script().stone == NodeRef(stone));
    EXPECT_TRUE(w.frozen("/Loader"));
    EXPECT_FALSE(script().loaded);
    // Three frames of scoop plus 1.9 seconds make 1.95, just short of the two-second lift. The
    // next 0.2 passes it, and only then is the machine released and loaded set.
    w.seconds(1.9);
    EXPECT_TRUE(w.frozen("/Loader"));
    w.seconds(0.2);
    EXPECT_TRUE(script().loaded);
    EXPECT_FALSE(w.frozen("/Loader"));
    // The arms end at frontAngleMin; wrapAngle is needed because -30 may be read back as 330.
    EXPECT_NEAR(wrapAngle(w.node("/Loader/Arms")->localEulerAngles().x), -30, 1e-3);
}

TEST_F(FrontLoaderTest, DropZoneBeforeTheArmsAreUpDoesNothing) {
    scoop();
    enterZone();
    leaveZone();
    // Long enough for the lift to finish, which shows that the early zone contact was ignored and
    // not kept for later.
    w.seconds(2.5);
    EXPECT_TRUE(script().loaded);
    EXPECT_FALSE(script().dropped);
    EXPECT_EQ(script().count, 0);
    EXPECT_EQ(w.node("/Loader/Arms/Bucket/Stone")->parent(), w.node(kBucket));
    EXPECT_TRUE(w.progress().empty());
}

TEST_F(FrontLoaderTest, DropThenReturnToRest) {
    scoop();
    w.seconds(2.1);
    enterZone();
    // The pointer is taken now because the script clears its own reference once the arms are back
    // at rest.
    Node* stone = script().stone.get();
    ASSERT_NE(stone, nullptr);
    EXPECT_TRUE(script().dropped);
    EXPECT_FALSE(script().loaded);
    EXPECT_EQ(script().count, 1);
    EXPECT_EQ(w.progress(), std::vector<float>{1});
    // The drop freezes the machine again, this time while the bucket tips to handAngleMax, -60,
    // over about two seconds.
    EXPECT_TRUE(w.frozen("/Loader"));
    EXPECT_NE(stone->get<Body>(), nullptr);
    EXPECT_NEAR(stone->localPosition().x, -2, 0.05);  // already falling
    w.seconds(2.1);
    EXPECT_FALSE(w.frozen("/Loader"));
    EXPECT_NEAR(wrapAngle(w.node(kBucket)->localEulerAngles().z), -60, 1e-3);

    // Leaving the zone detaches the stone and starts the return. Until that ends, dropped stays
    // true and the stone's volume remains a trigger; then the volume turns solid and the reference
    // is cleared.
    leaveZone();
    EXPECT_EQ(stone->parent(), nullptr);
    EXPECT_TRUE(script().dropped);
    EXPECT_TRUE(stone->get<MeshVolume>()->trigger);
    w.seconds(2.1);
    EXPECT_FALSE(script().dropped);
    EXPECT_FALSE(stone->get<MeshVolume>()->trigger);
    EXPECT_FALSE(script().stone);
    EXPECT_NEAR(wrapAngle(w.node("/Loader/Arms")->localEulerAngles().x), 0, 1e-3);
    EXPECT_FALSE(w.levelCompleted());
}

// An empty bucket has loaded false, so entering starts no drop and leaving has none to finish.
TEST_F(FrontLoaderTest, LeavingTheZoneWithoutADropDoesNothing) {
    enterZone();
    leaveZone();
    w.seconds(2.1);
    EXPECT_FALSE(script().dropped);
    EXPECT_EQ(w.node("/Stone")->parent(), nullptr);
    EXPECT_EQ(w.engine->tweens().activeCount(*w.node("/Loader/Arms")), 0);
}

TEST_F(FrontLoaderTest, FourthDropCompletesTheLevelATenthOfASecondLater) {
    // Starting from 3 makes a single drop the fourth.
    script().count = 3;
    scoop();
    w.seconds(2.1);
    enterZone();
    EXPECT_EQ(w.progress(), std::vector<float>{4});
    // Only the three frames of enterZone, 0.05 seconds, have passed since the contact, so the
    // tenth of a second is not over; 0.12 more takes it past.
    EXPECT_FALSE(w.levelCompleted());
    w.seconds(0.12);
    EXPECT_TRUE(w.levelCompleted());
}

TEST_F(FrontLoaderTest, ExhaustFollowsTheThrottle) {
    w.engine->setAxis("Throttle", 0.4f);
    w.frame(4);
    EXPECT_TRUE(w.node("/Loader/Smoke")->activeSelf());
    w.engine->setAxis("Throttle", 0);
    w.frame(4);
    EXPECT_FALSE(w.node("/Loader/Smoke")->activeSelf());
}

class FrontLoaderPickups : public FrontLoaderTest {
protected:
    std::string pickups() const override {
        // The shared name makes the second coin /Coin#1. Both lie at x = -20, clear of the bucket
        // until moved.
        return R"(,{"name":"Coin","tag":"Pick123","position":[-20,0.5,0],"components":[{"type":"BoxVolume","fields":{"trigger":true,"size":[0.3,0.3,0.3]}}]},
                  {"name":"Coin","tag":"Pick123","position":[-20,0.5,5],"components":[{"type":"BoxVolume","fields":{"trigger":true,"size":[0.3,0.3,0.3]}}]})";
    }
};

TEST_F(FrontLoaderPickups, TwentyFifthPickupCompletesWithoutReportingProgress) {
    script().count1 = 23;
    w.moveOnto("/Coin", kBucket);
    w.frame(3);
    EXPECT_FALSE(w.node("/Coin")->activeSelf());
    EXPECT_EQ(script().count1, 24);
    EXPECT_TRUE(w.logHas("24"));
    // Longer than the completion delay, so a level wrongly finished at 24 would be caught here.
    w.seconds(0.5);
    EXPECT_FALSE(w.levelCompleted());
    // The first coin was switched off, not removed, so the second keeps its number.
    w.moveOnto("/Coin#1", kBucket);
    w.frame(3);
    EXPECT_TRUE(w.logHas("25"));
    w.seconds(0.12);
    EXPECT_TRUE(w.levelCompleted());
    EXPECT_TRUE(w.progress().empty());
}

} // namespace
} // namespace gw

namespace gw {
namespace {

// With no authored nodes the bucket still takes contacts without failing; nothing moves.
TEST(FrontLoaderUnwired, ContactsWithoutAuthoredNodesDoNothingHarmful) {
    contact_machines_test::MachineWorld w;
    // FrontLoader has no fields set here, so there are no arms to raise and no hold point. The
    // kinematic body keeps the bucket in place while the stone and the zone are brought to it.
    w.scene("Site", contact_machines_test::withStage(R"(
      {"name":"Bucket","position":[0,1,0],"components":[{"type":"Body","fields":{"kinematic":true}},
         {"type":"BoxVolume","fields":{"trigger":true}},{"type":"FrontLoader"}]},
      {"name":"Stone","tag":"PickAble","position":[0,1,20],"components":[{"type":"BoxVolume","fields":{"trigger":true}}]},
      {"name":"Zone","tag":"position1","position":[20,1,0],"components":[{"type":"BoxVolume","fields":{"trigger":true}}]})"));
    ASSERT_TRUE(w.start());
    w.moveOnto("/Stone", "/Bucket");
    w.frame(3);
    w.moveOnto("/Zone", "/Bucket");
    w.seconds(3);
    // The stone is still attached to the bucket, but without arms no lift ever completes, so
    // loaded stays false and the zone triggers no drop.
    EXPECT_EQ(w.node("/Bucket/Stone")->parent(), w.node("/Bucket"));
    EXPECT_FALSE(w.node("/Bucket")->get<FrontLoader>()->loaded);
}

} // namespace
} // namespace gw
