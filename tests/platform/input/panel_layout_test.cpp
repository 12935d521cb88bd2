// The player's control layout: at least 9 mm on the display, moved and resized, kept in the
// settings store across runs.
#include <gtest/gtest.h>

#include "platform/input/panel_layout.h"
#include "platform/ui/ui.h"
#include "support/test_world.h"

namespace gw {
namespace {

// Hoist's shorter side, 80, is the one that falls below the minimum on a dense screen. Label is
// smaller still but carries no control component, so it shows that plain images are left alone.
const char* kPanel = R"([
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Hoist", "components": [ { "type": "Rect", "fields": { "position": [600, 0], "size": [100, 80] } }, { "type": "Image" },
      { "type": "HoldButton", "fields": { "axis": "craneUD" } } ] },
    { "name": "Stick", "components": [ { "type": "Rect", "fields": { "position": [-600, -200], "size": [300, 300] } }, { "type": "Image" },
      { "type": "Stick", "fields": { "axisX": "execBody", "radius": 120 } } ] },
    { "name": "Label", "components": [ { "type": "Rect", "fields": { "size": [10, 10] } }, { "type": "Image" } ] }
  ] }
])";

TEST(PanelLayout, ControlsAreNeverSmallerThanNineMillimetres) {
    test::TestWorld w;
    w.scene("S", kPanel);
    ASSERT_TRUE(w.start());
    PanelLayout layout(*w.engine);
    // A 1920x1080 phone screen at 400 dpi: 9 mm = 141.7 px; the 80-unit side grows to it.
    layout.apply(ScreenSpace::fit(1920, 1080, 400));
    auto* hoist = w.node("/Canvas/Hoist")->get<Rect>();
    // At 1920x1080 one canvas unit is one pixel, so the expected pixels compare directly with the
    // size. The width grows by the same factor, from 100 to about 177, which the next check covers
    // as a ratio.
    EXPECT_NEAR(hoist->size.y, 9.f / 25.4f * 400.f, 0.01f);
    EXPECT_NEAR(hoist->size.x / hoist->size.y, 100.f / 80.f, 1e-4);
    EXPECT_FLOAT_EQ(w.node("/Canvas/Stick")->get<Rect>()->size.x, 300);        // big enough already
    EXPECT_FLOAT_EQ(w.node("/Canvas/Label")->get<Rect>()->size.x, 10);         // not a control
    // Back on a desktop display the authored size returns.
    layout.apply(ScreenSpace::fit(1920, 1080, 96));
    // At 96 dpi 9 mm is about 34 pixels, less than 80, so the earlier enlargement must not linger.
    EXPECT_FLOAT_EQ(hoist->size.y, 80);
}

// The inner block is the first run. Its layout is gone before the world starts again, so what the
// second layout knows must come from the store.
TEST(PanelLayout, MovesAndSizesAreStoredUnderOurKeysAndComeBackNextRun) {
    test::TestWorld w;
    w.scene("S", kPanel);
    ASSERT_TRUE(w.start());
    {
        PanelLayout layout(*w.engine);
        layout.apply(ScreenSpace::fit(1920, 1080, 96));
        Node& stick = *w.node("/Canvas/Stick");
        layout.move(stick, {50, 20});
        layout.resize(stick, 1.5f);
        layout.resize(stick, 100.f);                 // capped
        EXPECT_FLOAT_EQ(w.engine->store().getFloat("gw.layout./Canvas/Stick.x", 0), 50);
        EXPECT_FLOAT_EQ(w.engine->store().getFloat("gw.layout./Canvas/Stick.y", 0), 20);
        EXPECT_FLOAT_EQ(w.engine->store().getFloat("gw.layout./Canvas/Stick.scale", 0), PanelLayout::kMaxScale);
        // Factors multiply the current scale. Half of the cap has to give the 1.5 that turns 300
        // into 450 below, so this line also depends on the cap being 3.
        layout.resize(stick, 0.5f);
        w.engine->shutdown(true);
    }
    ASSERT_TRUE(w.start());
    PanelLayout layout(*w.engine);
    layout.apply(ScreenSpace::fit(1920, 1080, 96));
    Node& stick = *w.node("/Canvas/Stick");
    // The stored offset is added to the authored position: -600 + 50 and -200 + 20.
    EXPECT_EQ(stick.get<Rect>()->position, Vec2(-550, -180));
    EXPECT_FLOAT_EQ(stick.get<Rect>()->size.x, 450);
    // The stick's radius has to grow with its rect, 120 * 1.5 = 180, or full deflection would no
    // longer match the drawn size.
    EXPECT_FLOAT_EQ(stick.get<Stick>()->radius, 180);
    layout.reset(stick);
    EXPECT_EQ(stick.get<Rect>()->position, Vec2(-600, -200));
    // Reset removes the stored entry as well; if it stayed, the next run would bring the old size
    // back.
    EXPECT_FALSE(w.engine->store().hasKey("gw.layout./Canvas/Stick.scale"));
}

} // namespace
} // namespace gw
