/*
 * Gives each finger one owner when it goes down and keeps it until the finger goes up or is
 * cancelled, so a drag that starts on the UI never turns into a camera drag. Points are converted
 * to canvas units for the owners and for measuring movement; the scene ray starts from the pixel.
 * Moves and releases of unknown ids are ignored, which covers fingers still touching after a
 * cancel.
 */
#include "platform/input/touch_router.h"

#include <cmath>

#include "platform/ads/house_ads.h"
#include "platform/camera/camera_rig.h"
#include "platform/camera/camera_view.h"
#include "platform/core/engine.h"
#include "platform/input/panel_layout.h"
#include "platform/input/pointer_input.h"
#include "platform/physics/physics_system.h"

namespace gw {

namespace {
// The control under a canvas point for the layout editor: the picked node or an ancestor.
Node* layoutControlAt(PointerInput& pointer, Vec2 point) {
    // The pick may land on a child of a control, so the search climbs to the nearest ancestor that
    // counts as one.
    for (Node* n = pointer.pick(point); n; n = n->parent())
        if (PanelLayout::isControl(*n)) return n;
    return nullptr;
}
} // namespace

void TouchRouter::down(int id, Vec2 pixel) {
    // A second down with the same id first finishes the old finger, so its owner isn't left with
    // an unfinished press.
    if (fingers_.count(id)) up(id, pixel);
    Vec2 point = screen_.toCanvas(pixel);
    Finger f;
    f.start = f.last = point;
    if (ads_ && ads_->blocksInput()) {
        f.owner = Owner::Ad;
        ads_->tap(point, screen_.canvasSize());
    } else if (layout_ && layout_->editing()) {
        f.owner = Owner::Layout;
        // The control may be null; the finger still belongs to the editor and moves nothing.
        f.control = NodeRef(layoutControlAt(pointer_, point));
    } else if (pointer_.fingerDown(id, point)) {
        f.owner = Owner::Ui;
    }
    fingers_[id] = f;
}

void TouchRouter::move(int id, Vec2 pixel) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    Finger& f = it->second;
    Vec2 point = screen_.toCanvas(pixel);
    Vec2 delta = point - f.last;
    f.last = point;
    // Stays set once the finger has strayed, so coming back to the start doesn't make a tap.
    if (glm::length(point - f.start) > kTapSlop) f.moved = true;
    switch (f.owner) {
    case Owner::Ad: break;
    case Owner::Layout:
        if (Node* c = f.control.get()) layout_->move(*c, delta);
        break;
    case Owner::Ui: pointer_.fingerMove(id, point); break;
    case Owner::Scene:
        for (FreeLookRig* rig : engine_.findAll<FreeLookRig>())
            if (rig->enabled()) rig->orbit(delta.x * kOrbitDegreesPerUnit, -delta.y * kOrbitDegreesPerUnit);
        break;
    }
}

void TouchRouter::up(int id, Vec2 pixel) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    Finger f = it->second;
    // Erased before the calls below, so code they run already finds this finger gone.
    fingers_.erase(it);
    Vec2 point = screen_.toCanvas(pixel);
    if (f.owner == Owner::Ui) pointer_.fingerUp(id, point);
    else if (f.owner == Owner::Scene && !f.moved && glm::length(point - f.start) <= kTapSlop) tapScene(pixel);
}

void TouchRouter::cancel() {
    fingers_.clear();
    pointer_.cancelFingers();
}

void TouchRouter::wheel(Vec2 pixel, float steps) {
    if (!layout_ || !layout_->editing()) return;
    // Each step is a factor of 1.1: two steps up give 1.21, and the same number down undoes them.
    if (Node* c = layoutControlAt(pointer_, screen_.toCanvas(pixel))) layout_->resize(*c, std::pow(1.1f, steps));
}

Node* TouchRouter::tapScene(Vec2 pixel) {
    CameraView view = activeCameraView(engine_);
    Ray ray = rayThroughNdc(view, screen_.aspect(), screen_.toNdc(pixel));
    // The ray ends at the camera's far plane, so volumes beyond it can't be tapped.
    Node* hit = engine_.system<PhysicsSystem>().raycast(ray.origin, ray.direction, view.farPlane, true);
    if (hit) engine_.system<PhysicsSystem>().tap(*hit);
    return hit;
}

} // namespace gw
