// Control-swap zone: only the player's machine part swaps the panels, holds the machine, and the
// zone fires once.
#include <gtest/gtest.h>

#include "contact_machine_support.h"
#include "machines/crane_controller_manager.h"

namespace gw {
namespace {

using contact_machines_test::MachineWorld;
using contact_machines_test::withStage;

// The list has no enclosing brackets, so it has to go through withStage. Drive starts active and
// Operate inactive, so a swap shows on both. The Player tag sits on the crane's child Cab, while
// its Body is on the root. The machines park 20 units either side of the zone, outside it.
const char* kZone = R"(
  {"name":"Zone","position":[0,1,0],"components":[
     {"type":"BoxVolume","fields":{"size":[4,2,4],"trigger":true}},
     {"type":"CraneControllerManager","fields":{"EXcontroller":"/Operate","DriverController":"/Drive"}}],
   "children":[{"name":"Marker"}]},
  {"name":"Crane","position":[20,1,0],"components":[{"type":"Body","fields":{"mass":1000}}],
   "children":[{"name":"Cab","tag":"Player","components":[{"type":"BoxVolume","fields":{"size":[2,1,3]}}]}]},
  {"name":"Cart","position":[-20,1,0],"components":[{"type":"Body","fields":{"mass":300}}],
   "children":[{"name":"Box","components":[{"type":"BoxVolume"}]}]},
  {"name":"Drive"},
  {"name":"Operate","active":false})";

class CraneControllerManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.scene("Site", withStage(kZone));
        ASSERT_TRUE(w.start());
        w.frame(30);
    }
    // Teleports the machine to the zone's centre, then runs four frames so the overlap is seen and
    // acted on.
    void enter(const std::string& machine) {
        w.node(machine)->setPosition(w.node("/Zone")->position());
        w.frame(4);
    }
    // Moves the machine 40 units along z, clear of the zone, and lets the overlap end so that a
    // later enter counts as a new entry.
    void leave(const std::string& machine) {
        w.node(machine)->setPosition(Vec3(0, 1, 40));
        w.frame(4);
    }
    MachineWorld w;
};

TEST_F(CraneControllerManagerTest, AnotherMachineChangesNothingAndTheZoneStaysArmed) {
    enter("/Cart");
    EXPECT_TRUE(w.node("/Zone")->get<BoxVolume>()->enabled());
    EXPECT_TRUE(w.node("/Zone/Marker")->activeSelf());
    EXPECT_FALSE(w.body("/Cart")->kinematic);
    EXPECT_TRUE(w.node("/Drive")->activeSelf());
    EXPECT_FALSE(w.node("/Operate")->activeSelf());
    // The cart is still inside the zone here, so this also shows that its presence does not block
    // the crane.
    enter("/Crane");
    EXPECT_TRUE(w.node("/Operate")->activeSelf());
}

TEST_F(CraneControllerManagerTest, ThePlayersMachineIsHeldAndGetsTheOperatingPanelOnce) {
    enter("/Crane");
    EXPECT_FALSE(w.node("/Zone")->get<BoxVolume>()->enabled());
    EXPECT_FALSE(w.node("/Zone/Marker")->activeSelf());
    EXPECT_TRUE(w.body("/Crane")->kinematic);
    EXPECT_FALSE(w.node("/Drive")->activeSelf());
    EXPECT_TRUE(w.node("/Operate")->activeSelf());

    // Fired once: a later entry does nothing.
    w.node("/Drive")->setActive(true);
    // With both panels back in their starting state, a second firing would show as another swap.
    w.node("/Operate")->setActive(false);
    leave("/Crane");
    enter("/Crane");
    EXPECT_TRUE(w.node("/Drive")->activeSelf());
    EXPECT_FALSE(w.node("/Operate")->activeSelf());
}

} // namespace
} // namespace gw
