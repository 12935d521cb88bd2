// Fingers through PointerInput: capture by the pressed control, clicks on lift, sticks with
// their dead zone, hold buttons, multi-touch and cancel.
#include <gtest/gtest.h>

#include "platform/input/pointer_input.h"
#include "platform/ui/ui.h"
#include "support/test_world.h"

namespace gw {
namespace {

// Canvas centre (960, 540). Go: centre (960, 540). Hoist: centre (1560, 540). Stick: centre (360, 340).
const char* kControls = R"([
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Go", "components": [ { "type": "Rect", "fields": { "size": [200, 100] } }, { "type": "Image" },
      { "type": "Button", "fields": { "onClick": [ { "target": "/Canvas/Done", "call": "Node.SetActive", "args": [true] } ] } } ],
      "children": [ { "name": "Icon", "components": [ { "type": "Rect", "fields": { "size": [40, 40] } }, { "type": "Image" } ] } ] },
    { "name": "Hoist", "components": [ { "type": "Rect", "fields": { "position": [600, 0], "size": [160, 160] } }, { "type": "Image" },
      { "type": "HoldButton", "fields": { "axis": "craneUD", "value": 1 } } ] },
    { "name": "Stick", "components": [ { "type": "Rect", "fields": { "position": [-600, -200], "size": [300, 300] } }, { "type": "Image" },
      { "type": "Stick", "fields": { "axisX": "execBody", "axisY": "execArm", "radius": 100 } } ] },
    { "name": "Done", "active": false, "components": [ { "type": "Rect" } ] }
  ] }
])";

// Points in canvas units, the authored positions added to the canvas centre. kEmpty lies below Go,
// whose lowest edge is at y = 490, and is left of Hoist and right of Stick, so no control is under
// it.
const Vec2 kGo(960, 540), kHoist(1560, 540), kStick(360, 340), kEmpty(960, 100);

class PointerFingers : public ::testing::Test {
protected:
    void SetUp() override {
        w.scene("S", kControls);
        ASSERT_TRUE(w.start());
    }
    // Done starts inactive and only Go's onClick activates it, so its state records whether a
    // click has happened. Nothing turns it off again, but each test gets a fresh fixture.
    bool clicked() const { return w.node("/Canvas/Done")->activeSelf(); }
    float axis(const char* name) const { return w.engine->axis(name); }
    test::TestWorld w;
    PointerInput in{*w.engine};
};

TEST_F(PointerFingers, ButtonClicksOnLiftOnlyWhileTheFingerIsStillOverIt) {
    // A press on the button's child icon is the button's.
    EXPECT_TRUE(in.fingerDown(1, kGo));
    // The icon lies on top of Go at this point and has an image of its own but no control, so the
    // press must pass up to its parent.
    EXPECT_EQ(in.capturedBy(1), w.node("/Canvas/Go"));
    EXPECT_TRUE(w.node("/Canvas/Go")->get<Button>()->pressed);
    in.fingerMove(1, kEmpty);
    in.fingerUp(1, kEmpty);
    EXPECT_FALSE(clicked());
    EXPECT_FALSE(w.node("/Canvas/Go")->get<Button>()->pressed);

    // 80 units to the right is still inside Go, which reaches 100 units from its centre, but
    // outside the icon. This press therefore lands on the button itself.
    in.fingerDown(2, kGo + Vec2(80, 0));
    in.fingerMove(2, kEmpty);
    // Coming back before the lift makes the click count again; leaving the button on the way does
    // not spoil it.
    in.fingerMove(2, kGo);
    EXPECT_TRUE(in.fingerUp(2, kGo));
    EXPECT_TRUE(clicked());
}

TEST_F(PointerFingers, AFingerSlidingOffAHoldButtonKeepsHoldingUntilLifted) {
    in.fingerDown(1, kHoist);
    EXPECT_FLOAT_EQ(axis("craneUD"), 1);
    // Capture is decided at the press and lasts until the lift. If the control under the finger
    // were looked up on each move, the hoist would stop here and Go would light up.
    in.fingerMove(1, kGo);   // over another control: still the hoist's finger
    EXPECT_TRUE(w.node("/Canvas/Hoist")->get<HoldButton>()->held);
    EXPECT_FALSE(w.node("/Canvas/Go")->get<Button>()->pressed);
    in.fingerUp(1, kGo);
    EXPECT_FLOAT_EQ(axis("craneUD"), 0);
    EXPECT_FALSE(clicked());
}

TEST_F(PointerFingers, StickDeflectionHasARescaledRadialDeadZone) {
    struct Case { Vec2 offset; float x, y; };
    const Case cases[] = {
        {{5, 0}, 0, 0},              // inside the 0.1 dead zone
        {{10, 0}, 0, 0},             // on its edge
        {{55, 0}, 0.5f, 0},          // (0.55 - 0.1) / 0.9
        {{0, -100}, 0, -1},          // the rim
        {{300, 0}, 1, 0},            // beyond the rim: clamped
        {{-60, 80}, -0.6f, 0.8f},    // length 1: direction kept
    };
    for (const Case& c : cases) {
        // Pressing at the exact centre makes the following move's offset the whole deflection.
        // With a radius of 100, an offset of 55 is a length of 0.55 before the dead zone is taken
        // out.
        in.fingerDown(1, kStick);
        in.fingerMove(1, kStick + c.offset);
        EXPECT_NEAR(axis("execBody"), c.x, 1e-5) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(axis("execArm"), c.y, 1e-5) << c.offset.x << "," << c.offset.y;
        // The lift has to bring both axes back to zero, and it also frees finger 1 for the next
        // case.
        in.fingerUp(1, kStick + c.offset);
        EXPECT_FLOAT_EQ(axis("execBody"), 0);
        EXPECT_FLOAT_EQ(axis("execArm"), 0);
    }
}

// Each finger keeps its own captured control, so lifting one must touch only the axis that finger
// was driving.
TEST_F(PointerFingers, TwoFingersDriveTwoControlsAtOnce) {
    in.fingerDown(1, kStick);
    in.fingerMove(1, kStick + Vec2(100, 0));
    in.fingerDown(2, kHoist);
    EXPECT_EQ(in.fingerCount(), 2);
    EXPECT_FLOAT_EQ(axis("execBody"), 1);
    EXPECT_FLOAT_EQ(axis("craneUD"), 1);
    in.fingerUp(2, kHoist);
    EXPECT_FLOAT_EQ(axis("craneUD"), 0);
    EXPECT_FLOAT_EQ(axis("execBody"), 1);   // the stick finger is still down
    // Swings the stick from full right to full up without a new press, which shows that finger 1
    // kept its capture while finger 2 came and went.
    in.fingerMove(1, kStick + Vec2(0, 100));
    EXPECT_FLOAT_EQ(axis("execArm"), 1);
}

TEST_F(PointerFingers, CancelReleasesEverythingWithoutClicking) {
    in.fingerDown(1, kStick);
    in.fingerMove(1, kStick + Vec2(-100, 0));
    in.fingerDown(2, kHoist);
    in.fingerDown(3, kGo);
    // All three kinds of control are held here. The sticks and hold buttons must fall back to
    // zero, and Go must lose its pressed state without running its onClick.
    in.cancelFingers();
    EXPECT_EQ(in.fingerCount(), 0);
    EXPECT_FLOAT_EQ(axis("execBody"), 0);
    EXPECT_FLOAT_EQ(axis("craneUD"), 0);
    EXPECT_FALSE(w.node("/Canvas/Hoist")->get<HoldButton>()->held);
    EXPECT_FALSE(w.node("/Canvas/Go")->get<Button>()->pressed);
    EXPECT_FALSE(in.fingerUp(3, kGo));      // already released: the lift does nothing
    EXPECT_FALSE(clicked());
}

TEST_F(PointerFingers, AFreeFingerIsLeftToTheSceneAndAVanishedControlLetsGoQuietly) {
    // False tells the caller that no control took the finger, so the touch is free for other uses.
    // The lift of such a finger reports false as well.
    EXPECT_FALSE(in.fingerDown(1, kEmpty));
    EXPECT_EQ(in.capturedBy(1), nullptr);
    EXPECT_FALSE(in.fingerUp(1, kEmpty));

    in.fingerDown(2, kHoist);
    // Deactivating the node must zero the axis at once, with no frame run and no finger event in
    // between, or the crane would keep moving under a hidden button.
    w.node("/Canvas/Hoist")->setActive(false);
    EXPECT_FLOAT_EQ(axis("craneUD"), 0);
    in.fingerMove(2, kHoist + Vec2(5, 0));
    // The finger was captured when it went down, so its lift still belongs to the UI although the
    // control is gone.
    EXPECT_TRUE(in.fingerUp(2, kHoist));
    EXPECT_FALSE(w.logHas("release ignored: /Canvas/Hoist"));
}

} // namespace
} // namespace gw
