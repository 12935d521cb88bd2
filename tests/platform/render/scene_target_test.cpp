// The scene's offscreen size for a window and a scale: whole pixels, never empty, never above
// the window, and a scale that makes no sense draws at the window's size.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/scene_target.h"

namespace gw {
namespace {

TEST(ScaledScenePixels, RoundsToWholePixelsAndStaysWithinOneAndTheWindow) {
    struct Case { int w, h; float scale; int ew, eh; };
    const Case cases[] = {
        {1280, 720, 0.75f, 960, 540},
        {2402, 1082, 0.6f, 1441, 649},     // rounded, not cut
        {1280, 720, 1.f, 1280, 720},
        {1280, 720, 1.5f, 1280, 720},      // never above the window
        {3, 2, 0.1f, 1, 1},                // never empty
        {1280, 720, 0.f, 1280, 720},
        {1280, 720, -0.5f, 1280, 720},
        {1280, 720, std::nanf(""), 1280, 720},
        {0, 0, 0.75f, 1, 1},
    };
    for (const Case& c : cases) {
        ScenePixels p = scaledScenePixels(c.w, c.h, c.scale);
        EXPECT_EQ(p.width, c.ew) << c.w << "x" << c.h << " at " << c.scale;
        EXPECT_EQ(p.height, c.eh) << c.w << "x" << c.h << " at " << c.scale;
    }
}

} // namespace
} // namespace gw
