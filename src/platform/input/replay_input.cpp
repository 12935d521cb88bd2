/*
 * Replays one recorded event by looking at its kind and calling the matching receiver. Events
 * about elements carry a path, resolved when the event is applied, so the scene must already hold
 * that node; a path that finds nothing drops the event. Finger and wheel points are stored in
 * canvas units and go back through the recorded screen to pixels, the unit the router takes.
 */
#include "platform/input/replay_input.h"

#include "platform/core/engine.h"
#include "platform/input/device_axes.h"
#include "platform/input/focus_pause.h"
#include "platform/input/pointer_input.h"
#include "platform/input/touch_router.h"
#include "platform/physics/physics_system.h"

namespace gw {

// Only size and scale come from the header; the other fields keep their defaults. A scale of zero
// or less becomes 1, because ScreenSpace divides by it.
ScreenSpace replayScreen(const ReplayHeader& header) {
    ScreenSpace s;
    s.width = header.screenWidth;
    s.height = header.screenHeight;
    s.scale = header.screenScale > 0 ? header.screenScale : 1;
    return s;
}

Vec2 canvasToPixel(const ScreenSpace& screen, Vec2 canvas) {
    // With height 1080 and scale 0.5, canvas (100, 200) becomes pixel (50, 980): y is flipped as
    // well as scaled.
    return Vec2(canvas.x * screen.scale, screen.height - canvas.y * screen.scale);
}

Node* ReplayInput::node(const std::string& path, Node* base) const {
    return base ? engine_.resolve(base, path) : engine_.find(path);
}

void ReplayInput::apply(const ReplayEvent& e, Node* base) {
    using K = ReplayEventKind;
    PointerInput* pointer = to_.pointer;
    switch (e.kind) {
    case K::Axis: engine_.setAxis(e.name, e.value); break;
    case K::Press:
        if (Node* n = node(e.name, base); n && pointer) pointer->press(*n);
        break;
    case K::Release:
        if (Node* n = node(e.name, base); n && pointer) pointer->release(*n);
        break;
    case K::Click:
        if (Node* n = node(e.name, base); n && pointer) pointer->click(*n);
        break;
    case K::Tap:
        if (Node* n = node(e.name, base)) engine_.system<PhysicsSystem>().tap(*n);
        break;
    case K::Drag: {
        Node* n = node(e.name, base);
        Node* onto = node(e.other, base);
        if (n && onto && pointer) pointer->drag(*n, pointer->centreOf(*onto));
        break;
    }
    case K::Activate:
        if (Node* n = node(e.name, base)) n->setActive(true);
        break;
    case K::FingerDown:
        if (to_.router) to_.router->down(e.id, canvasToPixel(screen_, e.point));
        break;
    case K::FingerMove:
        if (to_.router) to_.router->move(e.id, canvasToPixel(screen_, e.point));
        break;
    case K::FingerUp:
        if (to_.router) to_.router->up(e.id, canvasToPixel(screen_, e.point));
        break;
    case K::FingersCancelled:
        if (to_.router) to_.router->cancel();
        break;
    case K::Wheel:
        if (to_.router) to_.router->wheel(canvasToPixel(screen_, e.point), e.value);
        break;
    case K::Key:
        if (to_.devices) to_.devices->setKey(e.name, e.id != 0);
        break;
    case K::PadAxis:
        // The id is checked against the enum's range before the cast, so an id such as -1 from a
        // recording is dropped.
        if (to_.devices && e.id >= 0 && e.id <= static_cast<int>(PadAxis::RightY)) to_.devices->setPadAxis(static_cast<PadAxis>(e.id), e.value);
        break;
    case K::PadButton:
        // A button's pressed state is in value, since id holds the button; a key has its name for
        // that and uses id as the state.
        if (to_.devices && e.id >= 0 && e.id <= static_cast<int>(PadButton::DpadRight)) to_.devices->setPadButton(static_cast<PadButton>(e.id), e.value != 0);
        break;
    case K::DevicesReleased:
        if (to_.devices) to_.devices->releaseAll();
        break;
    case K::Focus:
        if (!to_.focus) break;
        // An id of 0 means focus returned; any other id means it was lost, and only 2 passes true
        // to leave.
        if (e.id == 0) to_.focus->comeBack(engine_);
        else to_.focus->leave(engine_, e.id == 2);
        break;
    }
}

} // namespace gw
