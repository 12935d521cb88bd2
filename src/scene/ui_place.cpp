/*
 * Reads, moves and tweens interface elements, choosing for each one between its Rect's anchored
 * position and the node's own transform. The functions keep no state, so they can be called in any
 * order.
 */
#include "scene/ui_place.h"

#include "platform/core/engine.h"
#include "platform/ui/ui_tweens.h"
#include "platform/input/pointer_input.h"
#include "platform/ui/ui.h"

namespace gw::scene {

Vec3 uiLocalPosition(const Node& element) {
    if (auto* rect = element.get<Rect>()) return Vec3(rect->position, 0.f);
    return element.localPosition();
}

Vec2 uiCentre(const Node& element) { return PointerInput(element.engine()).centreOf(element); }

void moveUiTo(Node& element, Vec2 canvasPoint) {
    if (auto* rect = element.get<Rect>()) {
        // Adding the difference avoids converting between anchor and canvas origins: a centre at
        // (100, 50) sent to (130, 40) shifts the anchored position by (30, -10).
        rect->position += canvasPoint - rect->canvasCenter();
        return;
    }
    element.setPosition(Vec3(canvasPoint, 0.f));
}

TweenBuilder tweenUiLocalX(Node& element, float to, float seconds) {
    TweenManager& tweens = element.engine().tweens();
    if (auto* rect = element.get<Rect>()) {
        // The tween outlives this call, so both lambdas check a Ref: once the Rect is gone, reads
        // give 0 and writes do nothing.
        Ref<Rect> r(rect);
        return tweens.value(
            element, [r] { return r ? r->position.x : 0.f; },
            [r](float x) { if (Rect* p = r.get()) p->position.x = x; }, to, seconds);
    }
    return tweens.moveLocalX(element, to, seconds);
}

TweenBuilder tweenUiLocalXY(Node& element, Vec2 to, float seconds) {
    TweenManager& tweens = element.engine().tweens();
    if (auto* rect = element.get<Rect>()) return tweenAnchorPos(*rect, to, seconds);
    return tweens.moveLocal(element, Vec3(to, element.localPosition().z), seconds);
}

void setPointerHits(Node& element, bool on) {
    if (auto* image = element.get<Image>()) image->hit = on;
}

} // namespace gw::scene
