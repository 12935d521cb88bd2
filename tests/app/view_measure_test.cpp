// The view measure counts the frames in which what the machine works with, or the goal it works
// toward, shows under an on-screen control, and leaves the UI as it found it.
#include <gtest/gtest.h>

#include "app/view_measure.h"
#include "platform/camera/camera_rig.h"
#include "platform/ui/ui.h"
#include "support/test_world.h"

namespace gw::app {
namespace {

// A free-look camera on a machine; its drop zone lies just beside it, so both show at the middle
// of the screen, where the button "Middle" sits. "Corner" is far from it.
const char* const kSite = R"([
  { "name": "Cam", "position": [0, 4, -12], "components": [ { "type": "Camera" }, { "type": "FreeLookRig", "fields": { "target": "/Machine" } } ] },
  { "name": "Machine", "components": [ { "type": "CameraFraming", "fields": { "work": "Bucket" } } ], "children": [
    { "name": "Bucket", "position": [0, 0, 1] },
    { "name": "OwnBay", "tag": "position1", "components": [ { "type": "BoxVolume", "fields": { "trigger": true } } ] } ] },
  { "name": "Far", "position": [40, 0, 40], "tag": "position1", "components": [ { "type": "BoxVolume", "fields": { "trigger": true } } ] },
  { "name": "Zone", "position": [0, 0, 2], "tag": "position1", "components": [ { "type": "BoxVolume", "fields": { "trigger": true } } ], "children": [
    { "name": "Inner", "position": [0, 0, -1.5], "tag": "Destination", "components": [ { "type": "BoxVolume", "fields": { "trigger": true } } ] },
    { "name": "Pad", "position": [1, 0, 0], "components": [ { "type": "MeshRenderer" } ] } ] },
  { "name": "Unused", "active": false, "position": [0, 0, 1.5], "tag": "Destination", "components": [ { "type": "BoxVolume", "fields": { "trigger": true } } ] },
  { "name": "Controls", "components": [ { "type": "Canvas", "fields": { "controls": true } } ], "children": [
    { "name": "Middle", "components": [ { "type": "Rect", "fields": { "size": [400, 400] } }, { "type": "Image" }, { "type": "HoldButton" } ] },
    { "name": "Corner", "components": [ { "type": "Rect", "fields": { "anchor": [0, 0], "pivot": [0, 0], "position": [40, 40], "size": [100, 100] } }, { "type": "Image" }, { "type": "HoldButton" } ] } ] } ])";

struct Site : ::testing::Test {
    test::TestWorld w;
    ViewMeasure measure;
    void SetUp() override {
        w.scene("S", kSite);
        ASSERT_TRUE(w.start());
    }
    void play(int frames) {
        for (int i = 0; i < frames; ++i) {
            w.frame();
            measure.sample(*w.engine);
        }
    }
};

TEST_F(Site, TheGoalIsTheNearestActiveDropZoneOutsideTheMachine) {
    // Not the machine's own bay, nor the nearer zone inside the goal: that is part of it.
    const Node* goal = goalOf(*w.engine, *w.node("/Machine"), w.node("/Machine/Bucket")->position());
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->path(), "/Zone");
    // It shows where it is drawn; a zone that draws nothing, at its volume's centre.
    EXPECT_EQ(goalPoints(*goal), std::vector<Vec3>{Vec3(1, 0, 2)});
    w.node("/Zone/Pad")->setActive(false);
    EXPECT_EQ(goalPoints(*goal), std::vector<Vec3>{Vec3(0, 0, 2)});
    w.node("/Zone")->setActive(false);
    goal = goalOf(*w.engine, *w.node("/Machine"), w.node("/Machine/Bucket")->position());
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->path(), "/Far");
}

TEST_F(Site, CountsFramesWithTheWorkOrGoalUnderAControl) {
    play(10);
    EXPECT_EQ(measure.frames(), 10);
    EXPECT_EQ(measure.framesCovered(), 10);

    // Out of the middle, nothing lies under the buttons.
    w.node("/Controls/Middle")->get<Rect>()->position = Vec2(-700, 300);
    play(10);
    EXPECT_EQ(measure.framesCovered(), 10);

    // A control not shown covers nothing.
    w.node("/Controls/Middle")->get<Rect>()->position = Vec2(0);
    w.node("/Controls/Middle")->setActive(false);
    play(10);
    EXPECT_EQ(measure.frames(), 30);
    EXPECT_EQ(measure.framesCovered(), 10);
    EXPECT_NEAR(measure.coveredShare(), 1.0 / 3, 1e-9);
}

TEST_F(Site, PutsTheLayoutBackAsItFoundIt) {
    auto* corner = w.node("/Controls/Corner")->get<Rect>();
    auto* canvas = w.node("/Controls")->get<Canvas>();
    Vec2 size = corner->size;   // under 9 mm on the phone: the trial layout makes it larger
    play(3);
    EXPECT_EQ(corner->size, size);
    EXPECT_EQ(corner->position, Vec2(40, 40));
    EXPECT_EQ(canvas->width, 1920.f);
    EXPECT_EQ(canvas->insets.left, 0.f);
}

TEST_F(Site, AFixedCameraCountsNoPlayFrame) {
    w.node("/Cam")->get<FreeLookRig>()->setEnabled(false);
    play(5);
    EXPECT_EQ(measure.frames(), 0);
    EXPECT_EQ(measure.fixedFrames(), 5);
    EXPECT_EQ(measure.coveredShare(), 0.0);
}

} // namespace
} // namespace gw::app
