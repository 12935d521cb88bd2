/*
 * Turns clicks, presses, drags and finger movements in canvas coordinates into calls on buttons,
 * hold buttons, sticks, sliders and scripts. A finger is tied to a control when it goes down, and
 * its moves and its lift go to that control wherever the finger is by then. The finger methods
 * share press, release and click with callers that name a node directly. Actions and script hooks
 * may deactivate a node, so it is tested again between steps.
 */
#include "platform/input/pointer_input.h"

#include <algorithm>
#include <vector>

#include "platform/core/registry.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/ui/panels.h"
#include "platform/ui/ui.h"

namespace gw {

namespace {

// Calls hook on each enabled script of the node. The list is taken first and each script is
// checked again before its call, since a hook may disable scripts or deactivate the node.
template <class Hook> void forEachScript(Node& node, Hook hook) {
    std::vector<NodeScript*> scripts;
    for (auto& c : node.components())
        if (c->isScript()) scripts.push_back(static_cast<NodeScript*>(c.get()));
    for (NodeScript* s : scripts)
        if (!node.destroyed() && s->isActiveAndEnabled()) hook(*s);
}

bool usable(const Node& node) { return !node.destroyed() && node.activeInTree(); }

// The node's first Image and first Rect, from one pass over its components.
bool hitBy(const Node& node, Vec2 point) {
    const Image* image = nullptr;
    const Rect* rect = nullptr;
    for (auto& c : node.components()) {
        if (!image) image = Node::as<Image>(c.get());
        if (!rect) rect = Node::as<Rect>(c.get());
        if (image && rect) break;
    }
    // The first Image decides: if it is disabled or not set to be hit, a second one on the node is
    // not tried.
    return image && rect && image->enabled() && image->hit && rect->contains(point);
}

// Pre-order walk: the last hit found is the one drawn on top. Parts held back by a panel are
// neither drawn nor touched.
void pickIn(const Node& node, Vec2 point, const Node* ignore, const UiVisibility& shown, const Node*& top) {
    // Returning here skips the whole subtree, so an ignored element's children cannot be hit
    // either.
    if (&node == ignore || !usable(node) || shown.holdsBack(node)) return;
    if (hitBy(node, point)) top = &node;
    for (auto& child : node.children()) pickIn(*child, point, ignore, shown, top);
}

// The control a finger on `hit` presses: the nearest node from it upward with a control or a script.
Node* controlFor(Node* hit) {
    for (Node* n = hit; n; n = n->parent()) {
        if (n->get<Button>() || n->get<HoldButton>() || n->get<Stick>() || n->get<Slider>() || n->hasScripts()) return n;
        // The canvas node itself has been tested by now; the search does not go above it.
        if (n->get<Canvas>()) break;
    }
    // With no control found, the hit node itself takes the finger, so a plain image still captures
    // it.
    return hit;
}

// Scripts make a node draggable unless it also has a control that gives finger movement its own
// meaning.
bool draggable(const Node& n) {
    return n.hasScripts() && !n.get<Button>() && !n.get<HoldButton>() && !n.get<Stick>() && !n.get<Slider>();
}

void slideTo(Slider& slider, const Rect* rect, Vec2 point) {
    if (!rect || rect->size.x <= 0) return;
    // For a rect starting at x 100 and 200 wide, a point at 150 gives t = 0.25, which is 2.5 on a
    // slider from 0 to 10. Points outside stop at the ends.
    float t = std::clamp((point.x - rect->canvasMin().x) / rect->size.x, 0.f, 1.f);
    slider.setValue(slider.min + t * (slider.max - slider.min));
}

// A node is within itself. A null inner gives false, which covers a finger lifted over nothing.
bool isWithin(const Node* inner, const Node* outer) {
    for (const Node* n = inner; n; n = n->parent())
        if (n == outer) return true;
    return false;
}

} // namespace

bool PointerInput::click(Node& element) {
    auto* button = element.get<Button>();
    if (!button || !usable(element) || !button->clickable() || !UiVisibility(engine_).shown(element)) {
        engine_.log().write("click ignored: " + element.path());
        return false;
    }
    button->onClick.invoke(engine_);
    return true;
}

bool PointerInput::press(Node& element) {
    if (!usable(element) || !UiVisibility(engine_).shown(element)) {
        engine_.log().write("press ignored: " + element.path());
        return false;
    }
    if (auto* button = element.get<Button>(); button && button->clickable()) {
        button->pressed = true;
        button->onDown.invoke(engine_);
    }
    // The button's action above may have deactivated the element, so it is tested again before the
    // hold starts.
    if (auto* hold = element.get<HoldButton>(); hold && hold->enabled() && usable(element)) hold->press();
    forEachScript(element, [](NodeScript& s) { s.onPointerDown(); });
    return true;
}

// Unlike press, this does not ask whether a panel holds the element back, so a control covered
// during a press can still be let go.
bool PointerInput::release(Node& element) {
    if (!usable(element)) {
        engine_.log().write("release ignored: " + element.path());
        return false;
    }
    if (auto* button = element.get<Button>()) {
        // The flag is cleared before the action runs and even if the button is no longer
        // clickable; onUp needs both an earlier press and a clickable button.
        bool wasPressed = button->pressed;
        button->pressed = false;
        if (wasPressed && button->clickable()) button->onUp.invoke(engine_);
    }
    if (auto* hold = element.get<HoldButton>(); hold && hold->held) hold->releaseHold();
    if (auto* stick = element.get<Stick>()) stick->release();
    forEachScript(element, [](NodeScript& s) { s.onPointerUp(); });
    return true;
}

// Plays a whole drag in one call: begin, move, drop on what lies under the point, then end. The
// return value tells whether the element was usable at the start, not whether anything took the
// drop.
bool PointerInput::drag(Node& element, Vec2 canvasPoint) {
    if (!usable(element)) {
        engine_.log().write("drag ignored: " + element.path());
        return false;
    }
    forEachScript(element, [](NodeScript& s) { s.onBeginDrag(); });
    if (usable(element)) {
        moveTo(element, canvasPoint);
        forEachScript(element, [](NodeScript& s) { s.onDrag(); });
    }
    // The element now lies under the point itself, so it is left out of the search.
    if (Node* target = pick(canvasPoint, &element))
        forEachScript(*target, [&element](NodeScript& s) { s.onDrop(element); });
    if (auto* stick = element.get<Stick>()) stick->release();
    forEachScript(element, [](NodeScript& s) { s.onEndDrag(); });
    return true;
}

void PointerInput::moveTo(Node& element, Vec2 canvasPoint) {
    if (auto* stick = element.get<Stick>(); stick && stick->enabled()) {
        stick->setDeflection(canvasPoint - centreOf(element));
        return;
    }
    // Shifts the rect by the distance from its centre to the point: centre (300, 200) and point
    // (340, 190) move it by (40, -10).
    if (auto* rect = element.get<Rect>()) rect->position += canvasPoint - rect->canvasCenter();
}

Node* PointerInput::pick(Vec2 canvasPoint, const Node* ignore) const {
    const Node* top = nullptr;
    UiVisibility shown(engine_);
    std::vector<std::shared_ptr<Node>> roots = engine_.scene().roots;
    for (auto& root : roots) pickIn(*root, canvasPoint, ignore, shown, top);
    return const_cast<Node*>(top);
}

// Uses the nearest rect from the element upward, or (960, 540) when there is none.
Vec2 PointerInput::centreOf(const Node& element) const {
    for (const Node* n = &element; n; n = n->parent())
        if (auto* rect = n->get<Rect>()) return rect->canvasCenter();
    return Vec2(1920.f, 1080.f) * 0.5f;
}

} // namespace gw

namespace gw {

bool PointerInput::fingerDown(int id, Vec2 point) {
    // An id that is still down is lifted first, so its old control gets its release before the new
    // press.
    if (fingers_.count(id)) fingerUp(id, point);
    Finger finger;
    finger.start = point;
    Node* hit = pick(point);
    Node* control = hit ? controlFor(hit) : nullptr;
    finger.element = NodeRef(control);
    // Remembered apart from the node, so that fingerUp can still report the finger as taken after
    // the control is destroyed.
    finger.captured = control != nullptr;
    // Stored before press, so hooks that run there already find the finger through capturedBy.
    fingers_[id] = finger;
    if (!control) return false;
    press(*control);
    // Follows at once, so a stick deflects or a slider jumps on the touch itself, before any move.
    if (usable(*control)) follow(*control, fingers_[id], point);
    return true;
}

void PointerInput::fingerMove(int id, Vec2 point) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    Node* control = it->second.element.get();
    if (!control || !usable(*control)) return;
    follow(*control, it->second, point);
}

void PointerInput::follow(Node& control, Finger& finger, Vec2 point) {
    if (auto* stick = control.get<Stick>(); stick && stick->enabled()) {
        stick->setDeflection(point - centreOf(control));
        return;
    }
    if (auto* slider = control.get<Slider>(); slider && slider->enabled()) {
        slideTo(*slider, control.get<Rect>(), point);
        return;
    }
    if (!draggable(control)) return;
    if (!finger.dragging) {
        // Small movements do not start a drag. Once started, the distance is no longer tested, so
        // the element keeps following even back near the start.
        if (glm::length(point - finger.start) < kDragStart) return;
        finger.dragging = true;
        forEachScript(control, [](NodeScript& s) { s.onBeginDrag(); });
        if (!usable(control)) return;
    }
    moveTo(control, point);
    forEachScript(control, [](NodeScript& s) { s.onDrag(); });
}

bool PointerInput::fingerUp(int id, Vec2 point) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return false;
    Finger finger = it->second;
    // Copied and removed before any hook runs, so a hook that asks about this finger finds it
    // gone.
    fingers_.erase(it);
    Node* control = finger.element.get();
    if (!control) return finger.captured;
    if (!usable(*control)) return true;
    if (finger.dragging) {
        // The target hears of the drop before the dragged control hears that the drag ended.
        if (Node* target = pick(point, control))
            forEachScript(*target, [control](NodeScript& s) { s.onDrop(*control); });
        if (usable(*control)) forEachScript(*control, [](NodeScript& s) { s.onEndDrag(); });
    }
    if (!usable(*control)) return true;
    auto* button = control->get<Button>();
    // Read before release, which clears the flag.
    bool wasPressed = button && button->pressed;
    release(*control);
    // A click needs the lift to be over the control or one of its descendants; sliding off a
    // button before lifting releases it without a click.
    if (wasPressed && !finger.dragging && usable(*control) && isWithin(pick(point), control)) click(*control);
    return true;
}

void PointerInput::cancelFingers() {
    std::map<int, Finger> fingers;
    // Emptied first, so hooks below can change fingers_ without disturbing this loop. Drags end
    // and controls are released, but nothing is dropped or clicked.
    fingers.swap(fingers_);
    for (auto& [id, finger] : fingers) {
        Node* control = finger.element.get();
        if (!control || !usable(*control)) continue;
        if (finger.dragging) forEachScript(*control, [](NodeScript& s) { s.onEndDrag(); });
        if (usable(*control)) release(*control);
    }
}

// Null means the finger is not down, hit nothing, or its control is gone.
Node* PointerInput::capturedBy(int id) const {
    auto it = fingers_.find(id);
    return it == fingers_.end() ? nullptr : it->second.element.get();
}

} // namespace gw
