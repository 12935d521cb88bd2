// Pallet jack: taking a load, the forks, the Unload button at "Final", delivery onto the truck
// with completion 7 s after the contact, and the guides and truck poses of the stored level.
#include <gtest/gtest.h>

#include "contact_machine_support.h"
#include "machines/pallet_jack.h"

namespace gw {
namespace {

using contact_machines_test::MachineWorld;
using contact_machines_test::withStage;

// Stand-in for the blinking helper of the scene scripts: only its flag matters here.
class BlinkingStandIn : public NodeScript {
public:
    // Starts true, so that a false after the contact can only come from the jack.
    bool blinking = true;
};

// A list of nodes without the enclosing brackets, to be completed by withStage. Loads, "Final" and
// the truck are triggers placed well away from the jack, so no contact happens until a test moves
// one onto it. The forks start at -0.2, between their lowest point -0.73 and their top 0.5, which
// leaves room to see them move either way. Pose1 and Pose3 differ in both place and heading, so a
// delivery to the wrong one shows.
const char* kJack = R"(
  {"name":"Jack","position":[0,0.6,0],"components":[
     {"type":"Body","fields":{"mass":500}},
     {"type":"BoxVolume","fields":{"size":[1.2,0.6,2]}},
     {"type":"Vehicle","fields":{"playerControl":true}},
     {"type":"PalletJack","fields":{"lifter":"Forks","objectPos":"Forks/Hold","btnUnload":"/Unload","gm":"/Manager",
        "placeAnimObj1":"/Guide1","placeAnimObj3":"/Guide3","loaderPlacePos1":"/Loader/Pose1",
        "loaderPlacePos3":"/Loader/Pose3","celebParticles":"/Celebration"}}],
   "children":[{"name":"Forks","position":[0,-0.2,1.2],"children":[{"name":"Hold","position":[0,0.2,0.1]}]}]},
  {"name":"Pallet","tag":"PickAble","position":[0,0.2,30],"components":[
     {"type":"BoxVolume","fields":{"size":[1,0.3,1],"trigger":true}},{"type":"AnimatObjects"}],
   "children":[{"name":"Arrow"}]},
  {"name":"Crate","tag":"PickAble","position":[5,0.2,30],"components":[{"type":"BoxVolume","fields":{"size":[1,0.3,1],"trigger":true}}]},
  {"name":"Final","position":[30,0.5,0],"components":[{"type":"BoxVolume","fields":{"size":[3,2,3],"trigger":true}}]},
  {"name":"Loader","tag":"Loader","position":[-30,1,0],"components":[{"type":"BoxVolume","fields":{"size":[3,2,5],"trigger":true}}],
   "children":[{"name":"Pose1","position":[0,1.2,0],"rotation":[0,90,0]},{"name":"Pose3","position":[0,1.2,1.5]}]},
  {"name":"Unload","active":false},
  {"name":"Guide1","active":false},
  {"name":"Guide3","active":false},
  {"name":"Celebration","components":[{"type":"Particles","fields":{"playing":false}}]})";

class PalletJackTest : public ::testing::Test {
protected:
    PalletJackTest() : w() {
        // Registered under the type name the scene uses, and before build() loads that scene,
        // since the loader has to know the type by then.
        w.registry.add<BlinkingStandIn>("AnimatObjects").field("blinking", &BlinkingStandIn::blinking);
    }
    // Without an argument no level is stored, and the tests then expect Guide1 and Pose1. A given
    // level must be flushed before the start to be read by it. The 30 frames let the jack settle
    // on its wheels before the first contact.
    void build(std::optional<int> currentLevel = std::nullopt) {
        if (currentLevel) {
            SettingsStore s(w.engine->log());
            s.open(w.data);
            s.setInt("CurrentLevel", *currentLevel);
            s.flush();
        }
        w.scene("Site", withStage(kJack));
        ASSERT_TRUE(w.start());
        w.frame(30);
    }
    PalletJack& jack() { return *w.node("/Jack")->get<PalletJack>(); }
    Vehicle& vehicle() { return *w.node("/Jack")->get<Vehicle>(); }
    float forksY() { return w.node("/Jack/Forks")->localPosition().y; }
    // Brings the other node to the jack rather than driving the jack, then runs three frames so
    // that the contact is reported.
    void touch(const std::string& path) { w.moveOnto(path, "/Jack"); w.frame(3); }
    // The jack is held for a second after the contact; 1.05 s goes just past that, so the load
    // already hangs on the forks when this returns.
    void take() { touch("/Pallet"); w.seconds(1.05); }

    MachineWorld w;
};

TEST_F(PalletJackTest, TakingALoadHoldsTheMachineThenRaisesTheForks) {
    build();
    Node* pallet = w.node("/Pallet");
    // Only the contact itself has happened here. The load is already claimed and its volume is
    // off, but it joins the forks only after the hold.
    touch("/Pallet");
    EXPECT_TRUE(w.logHas("Tag PickAbleName: Pallet"));
    EXPECT_TRUE(w.frozen("/Jack"));
    EXPECT_FALSE(vehicle().playerControl);
    EXPECT_TRUE(jack().picked);
    EXPECT_TRUE(jack().myObject == NodeRef(pallet));
    EXPECT_FALSE(pallet->get<BoxVolume>()->enabled());
    EXPECT_FALSE(pallet->get<BlinkingStandIn>()->blinking);
    EXPECT_TRUE(w.node("/Guide1")->activeSelf());
    EXPECT_FALSE(w.node("/Guide3")->activeSelf());

    w.seconds(1.05);
    EXPECT_FALSE(w.frozen("/Jack"));
    EXPECT_TRUE(vehicle().playerControl);
    EXPECT_EQ(pallet->parent(), w.node("/Jack/Forks"));
    EXPECT_FALSE(pallet->findChild("Arrow")->activeSelf());
    EXPECT_TRUE(jack().moveUp);
    EXPECT_FALSE(jack().moveDown);
    // The load ends exactly on Hold, whose position in the forks' frame is (0, 0.2, 0.1).
    EXPECT_NEAR(glm::distance(pallet->localPosition(), Vec3(0, 0.2f, 0.1f)), 0, 1e-3);

    // At most 0.7 is left to climb, from -0.2 to 0.5. The height is tested before a step of 0.02,
    // so the forks may end up to that much above the top; the extra 0.001 is for rounding.
    w.seconds(1.5);
    EXPECT_GE(forksY(), 0.5f);
    EXPECT_LT(forksY(), 0.5f + 0.021f);   // stops within one step of the top
}

TEST_F(PalletJackTest, ASecondLoadWhileCarryingIsIgnored) {
    build();
    take();
    touch("/Crate");
    // Taking a load switches its volume off, so a volume still on proves that the crate was left
    // alone.
    EXPECT_TRUE(w.node("/Crate")->get<BoxVolume>()->enabled());
    EXPECT_TRUE(jack().myObject == NodeRef(w.node("/Jack/Forks/Pallet")));
}

TEST_F(PalletJackTest, UnloadAtFinalReleasesTheLoadAndHidesTheButtonForGood) {
    build();
    take();
    touch("/Final");
    EXPECT_TRUE(w.node("/Unload")->activeSelf());
    // Unload only reverses the forks at once; the release is checked after they have had time to
    // come down.
    jack().Unload();
    EXPECT_FALSE(jack().moveUp);
    EXPECT_TRUE(jack().moveDown);
    w.seconds(2);
    // The path at the root finds the pallet only once it has left the forks. Its tag is cleared
    // too, so it no longer counts as "PickAble".
    Node* pallet = w.node("/Pallet");
    ASSERT_NE(pallet, nullptr);
    EXPECT_EQ(pallet->parent(), nullptr);
    EXPECT_EQ(pallet->tag(), "Untagged");
    EXPECT_TRUE(jack().placed);
    EXPECT_FALSE(jack().picked);
    EXPECT_FALSE(jack().myObject);
    EXPECT_LE(forksY(), -0.73f);
    // The jack has not left the trigger, so a lasting contact must not bring the button back after
    // the release.
    w.seconds(0.5);   // still inside "Final"
    EXPECT_FALSE(w.node("/Unload")->activeSelf());
}

TEST_F(PalletJackTest, UnloadWithEmptyForksLowersThemAndReleasesNothing) {
    build();
    jack().Unload();
    // The forks have 0.53 to go, from -0.2 to -0.73, and stop within one step of 0.02 below the
    // end.
    w.seconds(1.5);
    EXPECT_LE(forksY(), -0.73f);
    EXPECT_GT(forksY(), -0.73f - 0.021f);
    EXPECT_FALSE(jack().placed);
}

TEST_F(PalletJackTest, DeliveryOntoTheTruckCompletesSevenSecondsAfterTheContact) {
    build();
    take();
    touch("/Loader");
    // The load changes parent at the contact, before it has moved to its pose, so it is found
    // under the truck straight away.
    Node* pallet = w.node("/Loader/Pallet");
    ASSERT_NE(pallet, nullptr);
    EXPECT_FALSE(jack().myObject);
    EXPECT_FALSE(w.node("/Guide1")->activeSelf());
    EXPECT_TRUE(w.frozen("/Jack"));
    w.seconds(1.05);
    EXPECT_NEAR(glm::distance(pallet->position(), w.node("/Loader/Pose1")->position()), 0, 1e-3);
    // The heading comes from Pose1, turned by 90 degrees, so the load takes the pose's rotation as
    // well as its place.
    EXPECT_NEAR(pallet->eulerAngles().y, 90, 1e-2);
    EXPECT_TRUE(w.node("/Celebration")->get<Particles>()->isPlaying());
    // 1.05 s and 5.8 s make 6.85 s since the contact, apart from the few frames of touch(), still
    // short of seven; 0.3 s more passes it.
    w.seconds(5.8);
    EXPECT_FALSE(w.levelCompleted());
    w.seconds(0.3);
    EXPECT_TRUE(w.levelCompleted());
    EXPECT_TRUE(w.frozen("/Jack"));
}

TEST_F(PalletJackTest, StoredLevelTwoUsesTheThirdGuideAndPose) {
    build(2);
    touch("/Pallet");
    EXPECT_FALSE(w.node("/Guide1")->activeSelf());
    EXPECT_TRUE(w.node("/Guide3")->activeSelf());
    w.seconds(1.05);
    touch("/Loader");
    w.seconds(1.05);
    // Pose3 lies 1.5 from Pose1 along z, so this tolerance cannot mistake one for the other.
    EXPECT_NEAR(glm::distance(w.node("/Loader/Pallet")->position(), w.node("/Loader/Pose3")->position()), 0, 1e-3);
}

TEST_F(PalletJackTest, OtherStoredLevelsShowNoGuideAndNeverComplete) {
    build(5);
    touch("/Pallet");
    EXPECT_FALSE(w.node("/Guide1")->activeSelf());
    EXPECT_FALSE(w.node("/Guide3")->activeSelf());
    w.seconds(1.05);
    touch("/Loader");
    Node* pallet = w.node("/Loader/Pallet");
    ASSERT_NE(pallet, nullptr);
    Vec3 there = pallet->position();
    EXPECT_FALSE(w.frozen("/Jack"));
    // Longer than the seven seconds a delivery needs, so a completion merely delayed would show
    // too.
    w.seconds(8);
    EXPECT_FALSE(w.levelCompleted());
    EXPECT_NEAR(glm::distance(pallet->position(), there), 0, 0.2f);   // rides along, not tweened
}

} // namespace
} // namespace gw

namespace gw {
namespace {

// With no authored nodes the jack takes and delivers without failing; the forks stay put.
TEST(PalletJackUnwired, ContactsWithoutAuthoredNodesDoNothingHarmful) {
    contact_machines_test::MachineWorld w;
    w.scene("Site", contact_machines_test::withStage(R"(
      {"name":"Jack","position":[0,1,0],"components":[{"type":"Body","fields":{"kinematic":true}},
         {"type":"BoxVolume","fields":{"trigger":true}},{"type":"PalletJack"}]},
      {"name":"Pallet","tag":"PickAble","position":[0,1,20],"components":[{"type":"BoxVolume","fields":{"trigger":true}}]},
      {"name":"Loader","tag":"Loader","position":[20,1,0],"components":[{"type":"BoxVolume","fields":{"trigger":true}}]})"));
    ASSERT_TRUE(w.start());
    w.moveOnto("/Pallet", "/Jack");
    w.frame(3);
    EXPECT_TRUE(w.node("/Jack")->get<PalletJack>()->picked);
    // The truck arrives only three frames after the pallet, well within the one-second hold, so
    // the delivery overtakes the rest of the pick-up.
    w.moveOnto("/Loader", "/Jack");
    w.frame(3);
    w.node("/Jack")->get<PalletJack>()->Unload();
    w.seconds(8);
    // Neither the pick-up that was still running nor the later Unload may take the pallet back
    // from the truck.
    EXPECT_EQ(w.node("/Loader/Pallet")->parent(), w.node("/Loader"));
    EXPECT_FALSE(w.levelCompleted());
}

} // namespace
} // namespace gw
