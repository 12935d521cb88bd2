// The canvas on screens of any shape: anchors keep corners in corners, no letterbox.
#include <gtest/gtest.h>

#include "platform/input/screen_space.h"
#include "platform/ui/ui.h"
#include "support/test_world.h"

namespace gw {
namespace {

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
        Vec2 trMax = (tr->canvasMin() + tr->size) * s.scale;
        EXPECT_NEAR(trMax.x, c.width - 20 * s.scale, 0.05) << c.width << "x" << c.height;
        EXPECT_NEAR(trMax.y, c.height - 20 * s.scale, 0.05) << c.width << "x" << c.height;
        EXPECT_NEAR(bl->canvasMin().x * s.scale, 20 * s.scale, 0.05);
        // A pixel maps to the canvas point under it and back to the screen's NDC.
        Vec2 corner = s.toCanvas({c.width, 0});
        EXPECT_NEAR(corner.x, s.canvasSize().x, 1e-3);
        EXPECT_NEAR(corner.y, s.canvasSize().y, 1e-3);
        EXPECT_EQ(s.toNdc({c.width / 2, c.height / 2}), Vec2(0, 0));
    }
    ScreenSpace reference = ScreenSpace::fit(1920, 1080, 96);
    EXPECT_FLOAT_EQ(reference.scale, 1);
}

} // namespace
} // namespace gw
