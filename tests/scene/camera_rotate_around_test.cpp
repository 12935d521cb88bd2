// CameraRotateAround orbits the camera about the world vertical through the player.
#include <gtest/gtest.h>

#include "scene/camera_rotate_around.h"
#include "support/test_world.h"

namespace gw {
namespace {

TEST(CameraRotateAroundOrbit, MovesAndTurnsAsOneWhileChecked) {
    test::TestWorld w;
    w.scene("S", R"([{"name":"Player","position":[5,0,5]},
      {"name":"Camera","position":[5,2,15],"rotation":[0,180,0]},
      {"name":"Orbit","components":[{"type":"CameraRotateAround","fields":{"RotateCamera":"/Camera","Player":"/Player","speed":90}}]}])");
    ASSERT_TRUE(w.start());
    w.seconds(1);
    EXPECT_EQ(w.node("/Camera")->position(), Vec3(5, 2, 15));   // not checked: still

    w.node("/Orbit")->get<CameraRotateAround>()->CheckForRotate = true;
    w.seconds(1);
    // A quarter turn: from +Z of the player to its +X, still looking at it.
    Node* cam = w.node("/Camera");
    EXPECT_NEAR(glm::distance(cam->position(), Vec3(15, 2, 5)), 0, 1e-3);
    EXPECT_NEAR(glm::dot(cam->forward(), Vec3(-1, 0, 0)), 1, 1e-5);
}

} // namespace
} // namespace gw
