// Camera rigs headless: the follow rig's place behind its anchor and its smoothing, the
// free-look rig's orbit under touch drag and its distance from walls.
#include <cmath>
#include <gtest/gtest.h>

#include "platform/camera/camera_rig.h"
#include "platform/core/engine.h"
#include "support/test_world.h"

namespace gw {
namespace {

float angleBetween(const Vec3& a, const Vec3& b) { return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.f, 1.f))); }

TEST(CameraRigFollow, StandsBehindAndAboveItsAnchorAndClosesTheGapSmoothly) {
    test::TestWorld w;
    w.scene("S", R"([
        {"name":"Truck","rotation":[0,90,0]},
        {"name":"Cam","components":[{"type":"CameraRig","fields":{"anchor":"/Truck","distance":10,"height":4}}]}])");
    ASSERT_TRUE(w.start());
    Node* cam = w.node("/Cam");
    // The truck faces +X, so the rig stands 10 m toward -X, 4 m up, looking at it.
    EXPECT_NEAR(glm::distance(cam->position(), Vec3(-10, 4, 0)), 0.f, 1e-3f);
    EXPECT_LT(angleBetween(cam->forward(), Vec3(0, 1.5f, 0) - cam->position()), 0.1f);

    w.node("/Truck")->setPosition(Vec3(20, 0, 0));
    w.frame();
    float afterOne = cam->position().x;
    EXPECT_GT(afterOne, -10.f);
    EXPECT_LT(afterOne, 0.f);   // part of the way, not a jump
    w.seconds(3);
    EXPECT_NEAR(glm::distance(cam->position(), Vec3(10, 4, 0)), 0.f, 0.01f);
    EXPECT_LT(angleBetween(cam->forward(), Vec3(20, 1.5f, 0) - cam->position()), 0.1f);
}

TEST(CameraRigFollow, WithoutAnAnchorItStaysPut) {
    test::TestWorld w;
    w.scene("S", R"([{"name":"Cam","position":[1,2,3],"components":[{"type":"CameraRig"}]}])");
    ASSERT_TRUE(w.start());
    w.frame(5);
    EXPECT_EQ(w.node("/Cam")->position(), Vec3(1, 2, 3));
}

const std::string kOrbitScene = R"([
    {"name":"Loader","components":[{"type":"Body","fields":{"kinematic":true}},{"type":"BoxVolume","fields":{"size":[4,4,4]}}]},
    {"name":"Cam","components":[{"type":"FreeLookRig","fields":{"target":"/Loader","closestDistance":2}}]}])";

TEST(CameraRigFreeLook, OrbitsItsTargetUnderTouchDragAndIgnoresTheTargetsOwnVolumes) {
    test::TestWorld w;
    w.scene("S", kOrbitScene);
    ASSERT_TRUE(w.start());
    Node* cam = w.node("/Cam");
    auto* rig = cam->get<FreeLookRig>();
    const Vec3 centre(0, 1.5f, 0);
    // Yaw 0, pitch 25: behind (-Z) and above, at the full radius (the loader's box is not a wall).
    Vec3 p = cam->position();
    EXPECT_NEAR(glm::distance(p, centre), rig->distance, 1e-3f);
    EXPECT_LT(p.z, 0.f);
    EXPECT_NEAR(glm::degrees(std::asin((p.y - centre.y) / rig->distance)), 25.f, 0.01f);
    EXPECT_LT(angleBetween(cam->forward(), centre - p), 0.1f);

    rig->drag(Vec2(90.f / FreeLookRig::kDegreesPerPixel, 0));   // a quarter turn to the right
    w.frame();
    p = cam->position();
    EXPECT_GT(p.x, 10.f);
    EXPECT_NEAR(p.z, 0.f, 1e-3f);
    rig->drag(Vec2(0, 1000));   // pitch stops at its top
    w.frame();
    EXPECT_FLOAT_EQ(rig->pitch, 80.f);
}

TEST(CameraRigFreeLook, KeepsClosestDistanceFromAWallBehindIt) {
    test::TestWorld w;
    w.scene("S", kOrbitScene.substr(0, kOrbitScene.size() - 1) +
                     R"(,{"name":"Wall","position":[0,0,-8],"components":[{"type":"BoxVolume","fields":{"size":[40,40,1]}}]},
                        {"name":"Mist","position":[0,0,-5],"components":[{"type":"BoxVolume","fields":{"size":[40,40,1],"trigger":true}}]}])");
    ASSERT_TRUE(w.start());
    w.frame();
    Node* cam = w.node("/Cam");
    // The ray leaves (0, 1.5, 0) at 25° up toward -Z and meets the wall's face z = -7.5; triggers do not count.
    float hit = 7.5f / std::cos(glm::radians(25.f));
    EXPECT_NEAR(glm::distance(cam->position(), Vec3(0, 1.5f, 0)), hit - 2.f, 0.01f);
    EXPECT_NEAR(cam->position().z + 7.5f, 2.f * std::cos(glm::radians(25.f)), 0.01f);
    // Far from the wall again once it is out of the way.
    w.node("/Wall")->setActive(false);
    w.frame(2);
    EXPECT_NEAR(glm::distance(cam->position(), Vec3(0, 1.5f, 0)), cam->get<FreeLookRig>()->distance, 1e-3f);
}

// A loader facing +Z with its bucket 4 m ahead: the framing aims halfway between, from straight
// behind turned 90° about +Y (toward -X).
const std::string kFramedScene = R"([
    {"name":"Loader","components":[
        {"type":"Body","fields":{"kinematic":true}},{"type":"BoxVolume","fields":{"size":[3,3,3]}},
        {"type":"CameraFraming","fields":{"work":"Bucket","distance":10,"height":0,"side":90,"lookHeight":1,"workShare":0.5}}],
     "children":[{"name":"Bucket","position":[0,1,4]}]},
    {"name":"Cam","components":[{"type":"CameraRig","fields":{"anchor":"/Loader","closestDistance":1}}]})";

TEST(CameraRigFraming, AimsBetweenTheMachineAndItsWorkFromTheAuthoredSide) {
    test::TestWorld w;
    w.scene("S", kFramedScene + "]");
    ASSERT_TRUE(w.start());
    Node* cam = w.node("/Cam");
    const Vec3 aim(0, 1, 2);
    Vec3 behind = glm::angleAxis(glm::radians(90.f), Vec3(0, 1, 0)) * Vec3(0, 0, -1);
    EXPECT_NEAR(glm::distance(cam->position(), aim + behind * 10.f), 0.f, 1e-3f);
    EXPECT_LT(angleBetween(cam->forward(), aim - cam->position()), 0.1f);
    // Without its work node the framing aims at the machine alone.
    w.node("/Loader/Bucket")->setActive(false);
    w.seconds(3);
    EXPECT_LT(angleBetween(cam->forward(), Vec3(0, 1, 0) - cam->position()), 0.1f);
}

TEST(CameraRigFraming, ComesInFrontOfAWallButNotOfAnotherMachine) {
    struct Case { const char* name; const char* blocker; bool pulledIn; };
    const Case cases[] = {
        {"static wall", R"({"name":"Wall","position":[-6,0,0],"components":[{"type":"BoxVolume","fields":{"size":[1,40,40]}}]})", true},
        {"a bank of earth", R"({"name":"Bank","position":[-20,0,0],"components":[{"type":"BoxVolume","fields":{"size":[24,4,40]}}]})", true},
        {"a truck", R"({"name":"Truck","position":[-6,0,0],"components":[{"type":"Body","fields":{"kinematic":true}},{"type":"BoxVolume","fields":{"size":[1,40,40]}}]})", false},
        {"a trigger", R"({"name":"Zone","position":[-6,0,0],"components":[{"type":"BoxVolume","fields":{"size":[1,40,40],"trigger":true}}]})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld w;
        w.scene("S", kFramedScene + "," + c.blocker + "]");
        ASSERT_TRUE(w.start());
        w.frame();
        float d = glm::distance(w.node("/Cam")->position(), Vec3(0, 1, 2));
        if (c.pulledIn) EXPECT_LT(d, 9.f);
        else EXPECT_NEAR(d, 10.f, 1e-3f);
    }
}

} // namespace
} // namespace gw
