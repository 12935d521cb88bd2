// The sound's census of the scene lists each kind as a walk for that kind alone would: tree
// order, several on one node in their order, nothing below an inactive node but the buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machines/roller.h"
#include "platform/core/components.h"
#include "platform/physics/physics_components.h"
#include "platform/ui/ui.h"
#include "sound/machine_watch.h"
#include "support/test_world.h"
#include "tasks/mixture.h"

namespace gw {
namespace {

// The walk must find something, or two empty lists would agree and prove nothing. The vectors hold
// pointers, so equality means the same component objects in the same order, not merely equal
// counts.
template <class T> void expectSameList(const char* kind, const std::vector<T*>& census, const std::vector<T*>& walk) {
    SCOPED_TRACE(kind);
    EXPECT_FALSE(walk.empty());
    EXPECT_EQ(census, walk);
}

TEST(SoundCensus, ListsEveryKindAsItsOwnWalkWouldInactiveButtonsIncluded) {
    test::TestWorld w;
    // Chute carries two Particles around a Button to test the order on one node. Deep is active
    // itself but sits under the inactive Stowed, so its components other than the Button must be
    // missing from the census.
    w.scene("S", R"([
      {"name":"Truck","components":[{"type":"Body","fields":{"kinematic":true}},{"type":"Vehicle"},{"type":"Roller"}],
       "children":[
         {"name":"Chute","components":[{"type":"Particles"},{"type":"Button"},{"type":"Particles"}]},
         {"name":"Stowed","active":false,"components":[{"type":"Body","fields":{"kinematic":true}},{"type":"Button"}],
          "children":[{"name":"Deep","components":[{"type":"Button"},{"type":"Vehicle"},{"type":"Particles"},{"type":"Mixture"}]}]},
         {"name":"Drum","components":[{"type":"Mixture"},{"type":"Button"}]}]},
      {"name":"Crate","components":[{"type":"Body","fields":{"kinematic":true}},{"type":"Button"}]},
      {"name":"Spare","active":false,"components":[{"type":"Vehicle"},{"type":"Roller"}]}])");
    ASSERT_TRUE(w.start());
    Engine& e = *w.engine;
    const SoundCensus census = SoundCensus::of(e);
    expectSameList("bodies", census.bodies, e.findAll<Body>());
    expectSameList("vehicles", census.vehicles, e.findAll<Vehicle>());
    expectSameList("rollers", census.rollers, e.findAll<Roller>());
    expectSameList("particles", census.particles, e.findAll<Particles>());
    expectSameList("mixtures", census.mixtures, e.findAll<Mixture>());
    // The flag makes the walk take in inactive nodes as well, which the census does for buttons
    // alone.
    expectSameList("buttons", census.buttons, e.findAll<Button>(true));
    // Chute, Stowed, Deep, Drum and Crate hold one each.
    EXPECT_EQ(census.buttons.size(), 5u);
    // Both are on Chute. The one on Deep is not counted.
    EXPECT_EQ(census.particles.size(), 2u);
    EXPECT_TRUE(census.excavators.empty() && census.towerCranes.empty());
}

} // namespace
} // namespace gw
