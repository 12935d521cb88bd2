/*
 * Moves the strip by whole stops. Arrows and finished drags both turn into a stop number for
 * scrollTo, which clamps it, stores it in index and tweens to that stop's offset from home_. start
 * has to come first, because it works out home_.
 */
#include "frontend/level_strip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/ui_tweens.h"
#include "platform/ui/ui.h"

namespace gw {

void LevelStrip::start() {
    // The strip is authored with stop `index` centred; at x = -1040 with index 2 and spacing 520,
    // home_.x is 0.
    if (Rect* rect = node().get<Rect>()) home_ = rect->position + Vec2(static_cast<float>(index) * spacing, 0.f);
}

void LevelStrip::Next() { scrollTo(index + 1); }

void LevelStrip::Previous() { scrollTo(index - 1); }

void LevelStrip::onEndDrag() {
    Rect* rect = node().get<Rect>();
    if (!rect || spacing <= 0) return;
    rect->position.y = home_.y;
    // Dragging left raises the stop: with home_.x 0 and the strip at -700, 700 / 520 is 1.35,
    // which rounds to stop 1.
    scrollTo(static_cast<int>(std::lround((home_.x - rect->position.x) / spacing)));
}

void LevelStrip::scrollTo(int stop) {
    Rect* rect = node().get<Rect>();
    if (!rect || stops < 1) return;
    index = std::clamp(stop, 0, stops - 1);
    // Ends a scroll still running, which would otherwise pull the strip towards its old stop.
    engine().tweens().kill(node());
    tweenAnchorPos(*rect, home_ - Vec2(static_cast<float>(index) * spacing, 0.f), seconds);
}

void registerLevelStrip(Registry& r) {
    r.add<LevelStrip>("LevelStrip")
        .field("spacing", &LevelStrip::spacing)
        .field("stops", &LevelStrip::stops)
        .field("index", &LevelStrip::index)
        .field("seconds", &LevelStrip::seconds)
        .op("Next", &LevelStrip::Next)
        .op("Previous", &LevelStrip::Previous);
}

} // namespace gw
