/*
 * Works out the scale between pixels and canvas units and passes the resulting size and margins to
 * the scene's canvases. Safe margins are kept in pixels and converted on demand, so they follow
 * the scale in use.
 */
#include "platform/input/screen_space.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/ui/ui.h"

namespace gw {

ScreenSpace ScreenSpace::fit(float width, float height, float dpi) {
    ScreenSpace s;
    s.width = width > 1 ? width : 1;
    s.height = height > 1 ? height : 1;
    // The smaller ratio wins: 1920x1080 gives scale 1, while 1080x1920 gives 0.75 and a canvas of
    // 1440x2560.
    s.scale = std::min(s.height / kReferenceHeight, s.width / kMinimumWidth);
    s.dpi = dpi > 10 ? dpi : 96;
    return s;
}

void ScreenSpace::setSafeArea(float left, float top, float right, float bottom) {
    // NaN and infinite margins also become 0, so they can't spread into the layout.
    auto clean = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.f; };
    safePixels = {clean(left), clean(top), clean(right), clean(bottom)};
}

Insets ScreenSpace::layoutInsets() const {
    Insets in{safePixels.left / scale, safePixels.top / scale, safePixels.right / scale, safePixels.bottom / scale};
    in.top += topStrip;
    // Never let the margins eat more than half the screen on an axis.
    Vec2 c = canvasSize();
    // Both sides shrink by one factor: top and bottom of 400 each on a 1080 canvas become 270
    // each.
    float sx = in.left + in.right > c.x * 0.5f ? c.x * 0.5f / (in.left + in.right) : 1.f;
    float sy = in.top + in.bottom > c.y * 0.5f ? c.y * 0.5f / (in.top + in.bottom) : 1.f;
    return {in.left * sx, in.top * sy, in.right * sx, in.bottom * sy};
}

void fitCanvases(Engine& engine, const ScreenSpace& screen) {
    Vec2 size = screen.canvasSize();
    Insets in = screen.layoutInsets();
    for (Canvas* c : engine.findAll<Canvas>(true)) {
        c->width = size.x;
        c->height = size.y;
        c->insets = in;
    }
    // Tree order: a stretching rectangle inside another is laid out after its parent.
    engine.forEachNode([](Node& n) {
        if (auto* r = n.get<Rect>()) r->applyStretch();
    });
}

} // namespace gw
