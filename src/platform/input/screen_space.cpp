#include "platform/input/screen_space.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace gw {

ScreenSpace ScreenSpace::fit(float width, float height, float dpi) {
    ScreenSpace s;
    s.width = width > 1 ? width : 1;
    s.height = height > 1 ? height : 1;
    s.scale = std::sqrt((s.width / kReferenceWidth) * (s.height / kReferenceHeight));
    s.dpi = dpi > 10 ? dpi : 96;
    return s;
}

void fitCanvases(Engine& engine, const ScreenSpace& screen) {
    Vec2 size = screen.canvasSize();
    for (Canvas* c : engine.findAll<Canvas>(true)) {
        c->width = size.x;
        c->height = size.y;
    }
}

} // namespace gw
