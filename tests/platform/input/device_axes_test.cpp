// Keyboard and gamepad mapping onto the named axes and the scene's operating controls.
#include <gtest/gtest.h>

#include "platform/input/device_axes.h"
#include "platform/input/pointer_input.h"
#include "platform/ui/ui.h"
#include "support/test_world.h"

namespace gw {
namespace {

// The order of the children is part of the tests. Left comes first among the operating sticks and
// answers to J/L and I/K, Right comes next with F/H and T/G, and the Drive stick takes none of
// these pairs because it writes Steer and Throttle.
const char* kPanel = R"([
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Drive", "components": [ { "type": "Rect" }, { "type": "Image" },
      { "type": "Stick", "fields": { "axisX": "Steer", "axisY": "Throttle" } } ] },
    { "name": "Left", "components": [ { "type": "Rect" }, { "type": "Image" },
      { "type": "Stick", "fields": { "axisX": "execBody", "axisY": "execArm" } } ] },
    { "name": "Right", "components": [ { "type": "Rect" }, { "type": "Image" },
      { "type": "Stick", "fields": { "axisX": "execHand", "axisY": "execLBow" } } ] },
    { "name": "Hook", "components": [ { "type": "Rect" }, { "type": "Image" },
      { "type": "HoldButton", "fields": { "axis": "craneUD", "value": -1 } } ] }
  ] }
])";

class DeviceAxesTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.scene("S", kPanel);
        ASSERT_TRUE(w.start());
    }
    float axis(const char* name) const { return w.engine->axis(name); }
    // Must stay above pointer: members are built in declaration order, and pointer is built from
    // this world's engine.
    test::TestWorld w;
    PointerInput pointer{*w.engine};
    DeviceAxes keys;
};

// Axes are read only after apply(), which turns the keys held at that moment into axis values;
// setKey() alone is not expected to show up in the engine.
TEST_F(DeviceAxesTest, DrivingKeysWriteThrottleAndSteerAndLetGoOnce) {
    keys.setKey("w", true);
    keys.setKey("right", true);
    keys.apply(*w.engine, pointer);
    EXPECT_FLOAT_EQ(axis("Throttle"), 1);
    EXPECT_FLOAT_EQ(axis("Steer"), 1);
    keys.setKey("s", true);                  // both ways at once cancel out
    keys.apply(*w.engine, pointer);
    EXPECT_FLOAT_EQ(axis("Throttle"), 0);
    // The first apply() after a release still has to write, or Steer would stay at 1. The one
    // after that must not write again, or the 0.5 set by hand further down would be lost.
    keys.releaseAll();
    keys.apply(*w.engine, pointer);
    EXPECT_FLOAT_EQ(axis("Steer"), 0);
    // Idle keys leave an axis that an on-screen control set alone.
    w.engine->setAxis("Steer", 0.5f);
    keys.apply(*w.engine, pointer);
    EXPECT_FLOAT_EQ(axis("Steer"), 0.5f);
}

TEST_F(DeviceAxesTest, OperatingSticksGetKeyPairsInTreeOrderAndTheHelpSaysWhich) {
    struct Case { const char* key; const char* axis; float value; };
    const Case cases[] = {{"j", "execBody", -1}, {"l", "execBody", 1}, {"i", "execArm", 1}, {"k", "execArm", -1},
                          {"f", "execHand", -1}, {"h", "execHand", 1}, {"t", "execLBow", 1}, {"g", "execLBow", -1}};
    // Each key is let go and applied before the next goes down, because the two keys of a pair
    // share an axis and would cancel out if both were held.
    for (const Case& c : cases) {
        keys.setKey(c.key, true);
        keys.apply(*w.engine, pointer);
        EXPECT_FLOAT_EQ(axis(c.axis), c.value) << c.key;
        keys.setKey(c.key, false);
        keys.apply(*w.engine, pointer);
        EXPECT_FLOAT_EQ(axis(c.axis), 0) << c.key;
    }
    auto help = keys.helpLines();
    // Compares whole lines, so the spacing in the expected strings counts too.
    auto has = [&help](const std::string& line) { return std::find(help.begin(), help.end(), line) != help.end(); };
    EXPECT_TRUE(has("J / L    execBody"));
    EXPECT_TRUE(has("I / K    execArm"));
    EXPECT_TRUE(has("T / G    execLBow"));
    EXPECT_TRUE(has("1  (pad A)    hold craneUD"));
}

TEST_F(DeviceAxesTest, NumberKeysAndPadButtonsHoldTheHoldButtons) {
    keys.setKey("1", true);
    keys.apply(*w.engine, pointer);
    EXPECT_TRUE(w.node("/Canvas/Hook")->get<HoldButton>()->held);
    EXPECT_FLOAT_EQ(axis("craneUD"), -1);
    keys.setKey("1", false);
    keys.apply(*w.engine, pointer);
    EXPECT_FALSE(w.node("/Canvas/Hook")->get<HoldButton>()->held);
    // Pad button A stands for the same first hold button as key 1, so the axis must return to the
    // button's own value of -1.
    keys.setPadButton(PadButton::A, true);
    keys.apply(*w.engine, pointer);
    EXPECT_FLOAT_EQ(axis("craneUD"), -1);
}

TEST_F(DeviceAxesTest, PadSticksHaveADeadZoneAndDriveAndOperate) {
    keys.setPadAxis(PadAxis::LeftY, 0.15f);           // inside the pad's dead zone
    keys.setPadAxis(PadAxis::RightX, 0.6f);           // (0.6 - 0.2) / 0.8
    keys.apply(*w.engine, pointer);
    EXPECT_FLOAT_EQ(axis("Throttle"), 0);
    EXPECT_NEAR(axis("execBody"), 0.5f, 1e-5);
    keys.setPadButton(PadButton::DpadUp, true);
    keys.apply(*w.engine, pointer);
    // The d-pad reaches the second operating stick while the right pad stick, still deflected,
    // works the first.
    EXPECT_FLOAT_EQ(axis("execLBow"), 1);
}

TEST(RadialDeadZone, RescalesFromTheZoneEdgeToTheRim) {
    struct Case { Vec2 in; float zone; Vec2 out; };
    // Worked values: 0.55 with a zone of 0.1 gives (0.55 - 0.1) / 0.9 = 0.5. The point (3, 4) has
    // length 5, so it is cut to length 1 with its direction kept, (0.6, 0.8). A zone of 0 changes
    // nothing.
    const Case cases[] = {{{0, 0}, 0.1f, {0, 0}}, {{0.1f, 0}, 0.1f, {0, 0}}, {{0.55f, 0}, 0.1f, {0.5f, 0}},
                          {{0, -1}, 0.1f, {0, -1}}, {{3, 4}, 0.1f, {0.6f, 0.8f}}, {{0.5f, 0}, 0.f, {0.5f, 0}}};
    for (const Case& c : cases) {
        Vec2 v = radialDeadZone(c.in, c.zone);
        EXPECT_NEAR(v.x, c.out.x, 1e-5);
        EXPECT_NEAR(v.y, c.out.y, 1e-5);
    }
}

} // namespace
} // namespace gw
