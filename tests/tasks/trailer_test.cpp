// The low-loader: braking at the marker everywhere, the mobile-crane hand-off in level 8 only.
#include <gtest/gtest.h>

#include "platform/camera/camera_rig.h"
#include "platform/physics/physics_components.h"
#include "tasks/trailer.h"
#include "tasks/task_world.h"

namespace gw {
namespace {

// Dest gives no position, like the truck at the origin, so its box overlaps the truck's trigger
// from the start. The crane begins kinematic and without player control, so the hand-off shows as
// a change in both.
const char* kLowLoader = R"(
  {"name":"Truck","position":[0,0,0],"components":[
     {"type":"Body","fields":{"gravity":false}},{"type":"BoxVolume","fields":{"trigger":true,"size":[2,2,6]}},
     {"type":"Vehicle","fields":{"playerControl":true}},
     {"type":"Trailer","fields":{"mobileCrane":"/Crane","level8NewPosition":"/Park",
        "mobileCranControls":"/CraneControls","pillars":"Deck/Pillars"}}],
   "children":[{"name":"Deck","position":[0,1,0],"children":[{"name":"Pillars","position":[0,0.5,1]}]}]},
  {"name":"Crane","position":[20,0,0],"components":[{"type":"Body","fields":{"kinematic":true,"gravity":false}},{"type":"Vehicle"}]},
  {"name":"Park","position":[-30,0,5],"rotation":[0,90,0]},
  {"name":"CraneControls","active":false},
  {"name":"Dest","tag":"Destination","components":[{"type":"BoxVolume"}]})";

// The level is stored before start, which reads it. A constructor cannot use ASSERT_TRUE, because
// that macro returns a value-less result, so a failed start is only recorded here.
struct LowLoader : test::TaskWorld {
    explicit LowLoader(int level) {
        levels(level);
        taskScene(kLowLoader);
        EXPECT_TRUE(start("", 1));
        frame();   // the first physics step meets the marker
    }
    // The path must name a node that has a Vehicle; neither pointer is checked.
    bool drives(const char* path) const { return node(path)->get<Vehicle>()->playerControl; }
};

TEST(TrailerTask, LevelEightHandsToTheMobileCraneAndParksTheTruck) {
    LowLoader w(8);
    EXPECT_EQ(w.node("/Dest"), nullptr);
    EXPECT_FLOAT_EQ(w.node("/Truck")->get<Body>()->drag, 200);
    // The two waits bracket the hand-off: not yet done after 1.45 s, done by 1.55 s.
    w.seconds(1.45);
    EXPECT_FALSE(w.drives("/Crane"));
    w.seconds(0.1);
    EXPECT_TRUE(w.node("/CraneControls")->activeSelf());
    EXPECT_FALSE(w.drives("/Truck"));
    EXPECT_TRUE(w.node("/Truck")->get<Body>()->kinematic);
    EXPECT_TRUE(w.drives("/Crane"));
    EXPECT_FALSE(w.node("/Crane")->get<Body>()->kinematic);
    EXPECT_EQ(w.engine->findScript<CameraRig>()->anchor.get(), w.node("/Crane"));

    // Parked at the place; the pillars moved with the truck, then stayed behind as a root.
    Node* truck = w.node("/Truck");
    EXPECT_NEAR(glm::distance(truck->position(), Vec3(-30, 0, 5)), 0, 1e-3);
    test::expectEuler(*truck, {0, 90, 0});
    // This path matches only a root node, so finding it shows that the pillars left the deck.
    Node* pillars = w.node("/Pillars");
    ASSERT_NE(pillars, nullptr);
    EXPECT_EQ(pillars->parent(), nullptr);
    // The pillars start 1 + 0.5 up and 1 ahead of the truck, at (0, 1.5, 1). The 90 degree yaw
    // turns that offset into (1, 1.5, 0), and adding (-30, 0, 5) gives this point. Detached before
    // the move, they would have stayed near the origin.
    EXPECT_NEAR(glm::distance(pillars->position(), Vec3(-29, 1.5f, 5)), 0, 1e-3);
    w.seconds(1);
    EXPECT_NEAR(glm::distance(truck->position(), Vec3(-30, 0, 5)), 0, 1e-3);   // kinematic: stays
}

TEST(TrailerTask, OtherLevelsOnlyBrake) {
    for (int level : {1, 7, 14}) {
        LowLoader w(level);
        EXPECT_EQ(w.node("/Dest"), nullptr) << level;
        EXPECT_FLOAT_EQ(w.node("/Truck")->get<Body>()->drag, 200) << level;
        // About twice the hand-off time of level 8, so a hand-off here would have shown by now.
        w.seconds(3);
        EXPECT_TRUE(w.drives("/Truck")) << level;
        EXPECT_FALSE(w.drives("/Crane")) << level;
        EXPECT_NE(w.node("/Truck/Deck/Pillars"), nullptr) << level;
    }
}

} // namespace
} // namespace gw
