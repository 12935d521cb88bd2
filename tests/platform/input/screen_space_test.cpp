// The canvas on screens of any shape: anchors keep corners in corners, no letterbox.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/input/screen_space.h"
#include "platform/ui/ui.h"
#include "support/test_world.h"

namespace gw {
namespace {

// Each shape goes through the same steps: fit the screen, lay the canvases out for it, then read
// the rects. Rects read before fitCanvases() would still show the previous shape.
TEST(ScreenSpaceFit, CornerAnchoredUiStaysInItsCornerOnEveryScreenShape) {
    test::TestWorld w;
    w.scene("S", R"([{ "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "TopRight", "components": [ { "type": "Rect", "fields": { "anchor": [1, 1], "pivot": [1, 1], "position": [-20, -20], "size": [200, 100] } } ] },
        { "name": "BottomLeft", "components": [ { "type": "Rect", "fields": { "anchor": [0, 0], "pivot": [0, 0], "position": [20, 20], "size": [200, 100] } } ] } ] }])");
    ASSERT_TRUE(w.start());
    struct Case { float width, height; };
    for (Case c : {Case{1920, 1080}, Case{1280, 720}, Case{2400, 1080}, Case{1024, 768}, Case{720, 1280}}) {
        ScreenSpace s = ScreenSpace::fit(c.width, c.height, 96);
        fitCanvases(*w.engine, s);
        // Canvas units map onto the whole screen: the same scale on both axes.
        EXPECT_NEAR(s.canvasSize().x * s.scale, c.width, 1e-2);
        EXPECT_NEAR(s.canvasSize().y * s.scale, c.height, 1e-2);
        Rect* tr = w.node("/Canvas/TopRight")->get<Rect>();
        Rect* bl = w.node("/Canvas/BottomLeft")->get<Rect>();
        // The minimum corner plus the size is the rect's top-right corner in canvas units, and the
        // scale turns it into pixels. At 1280x720 the scale is 2/3, so the 20-unit margin is about
        // 13.3 pixels and the corner lies near x = 1266.7.
        Vec2 trMax = (tr->canvasMin() + tr->size) * s.scale;
        EXPECT_NEAR(trMax.x, c.width - 20 * s.scale, 0.05) << c.width << "x" << c.height;
        EXPECT_NEAR(trMax.y, c.height - 20 * s.scale, 0.05) << c.width << "x" << c.height;
        EXPECT_NEAR(bl->canvasMin().x * s.scale, 20 * s.scale, 0.05);
        // A pixel maps to the canvas point under it and back to the screen's NDC.
        Vec2 corner = s.toCanvas({c.width, 0});
        // Pixel rows count down from the top while canvas y grows upward, so pixel (width, 0) is
        // the canvas's top-right corner, at its full height.
        EXPECT_NEAR(corner.x, s.canvasSize().x, 1e-3);
        EXPECT_NEAR(corner.y, s.canvasSize().y, 1e-3);
        EXPECT_EQ(s.toNdc({c.width / 2, c.height / 2}), Vec2(0, 0));
    }
    ScreenSpace reference = ScreenSpace::fit(1920, 1080, 96);
    EXPECT_FLOAT_EQ(reference.scale, 1);
}


// From 4:3 upward the height fixes the scale: 800x360 gives 360 / 1080 = 1/3, so the canvas is 800
// * 3 = 2400 wide. At 720x1280 the width fixes it instead, 720 / 1440 = 0.5, which makes the
// canvas 2560 tall.
TEST(ScreenSpaceFit, CanvasIs1080TallFrom4To3To21To9) {
    struct Case { float width, height, canvasWidth; };
    for (Case c : {Case{1440, 1080, 1440}, Case{1280, 720, 1920}, Case{2400, 1080, 2400}, Case{800, 360, 2400},
                   Case{2520, 1080, 2520}}) {
        Vec2 size = ScreenSpace::fit(c.width, c.height, 96).canvasSize();
        EXPECT_NEAR(size.y, 1080, 0.5) << c.width << "x" << c.height;
        EXPECT_NEAR(size.x, c.canvasWidth, 0.5) << c.width << "x" << c.height;
    }
    // Narrower than 4:3 keeps the 4:3 width and grows taller instead.
    EXPECT_NEAR(ScreenSpace::fit(720, 1280, 96).canvasSize().x, 1440, 0.5);
}

TEST(ScreenSpaceSafeArea, AnchorsKeepInsideTheInsetsAndStretchingRectsFillTheirArea) {
    test::TestWorld w;
    w.scene("S", R"([{ "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "TopLeft", "components": [ { "type": "Rect", "fields": { "anchor": [0, 1], "pivot": [0, 1], "position": [10, -10], "size": [100, 100] } } ] },
        { "name": "Overlay", "components": [ { "type": "Rect", "fields": { "stretch": "screen", "size": [1920, 1080] } } ], "children": [
            { "name": "Centre", "components": [ { "type": "Rect", "fields": { "size": [100, 100] } } ] } ] },
        { "name": "Hud", "components": [ { "type": "Rect", "fields": { "stretch": "safe", "size": [1920, 1080] } } ], "children": [
            { "name": "BottomRight", "components": [ { "type": "Rect", "fields": { "anchor": [1, 0], "pivot": [1, 0], "size": [100, 100] } } ] } ] } ] }])");
    ASSERT_TRUE(w.start());
    ScreenSpace s = ScreenSpace::fit(2400, 1080, 400);
    // The arguments run left, top, right, bottom, as the edge checks below show.
    s.setSafeArea(90, 0, 60, 30);             // pixels; one pixel is one canvas unit here
    s.reserveTopStrip(124);
    // Has to come after both inset calls, because the layout is taken from the ScreenSpace as it
    // stands at this moment.
    fitCanvases(*w.engine, s);
    Rect* tl = w.node("/Canvas/TopLeft")->get<Rect>();
    EXPECT_NEAR(tl->canvasMin().x, 90 + 10, 1e-3);
    // Adding the rect's height of 100 gives its top edge: 1080 less the 124-unit strip and the
    // authored margin of 10 is 946.
    EXPECT_NEAR(tl->canvasMin().y + 100, 1080 - 124 - 10, 1e-3);
    Rect* overlay = w.node("/Canvas/Overlay")->get<Rect>();
    EXPECT_NEAR(overlay->canvasMin().x, 0, 1e-3);
    // A rect stretched to the screen ignores the insets and replaces its authored width of 1920
    // with the full 2400. Its centred child follows to 1200.
    EXPECT_NEAR(overlay->size.x, 2400, 1e-3);
    EXPECT_NEAR(overlay->size.y, 1080, 1e-3);
    EXPECT_NEAR(w.node("/Canvas/Overlay/Centre")->get<Rect>()->canvasCenter().x, 1200, 1e-3);
    Rect* br = w.node("/Canvas/Hud/BottomRight")->get<Rect>();
    // Hud stretches over the safe area only, so a child anchored to its bottom-right corner ends
    // at 2400 - 60 = 2340 and stands 30 above the bottom.
    EXPECT_NEAR(br->canvasMin().x + 100, 2400 - 60, 1e-3);
    EXPECT_NEAR(br->canvasMin().y, 30, 1e-3);
    // A later, narrower screen with no insets: the stretching rects follow.
    fitCanvases(*w.engine, ScreenSpace::fit(1440, 1080, 400));
    // The same rect pointers are read again without a restart, so a second fit must replace the
    // earlier stretch and insets and not add to them.
    EXPECT_NEAR(overlay->size.x, 1440, 1e-3);
    EXPECT_NEAR(br->canvasMin().x + 100, 1440, 1e-3);
    // Nonsense insets read as none.
    ScreenSpace odd = ScreenSpace::fit(1920, 1080, 96);
    // NaN needs its own case beside the negative value: every ordering comparison with it is
    // false, so a plain test for less than zero would let it through into the layout.
    odd.setSafeArea(-5, std::nanf(""), 0, 0);
    EXPECT_EQ(odd.layoutInsets().left, 0);
    EXPECT_EQ(odd.layoutInsets().top, 0);
}

} // namespace
} // namespace gw
