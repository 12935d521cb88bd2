#include "platform/input/pointer_input.h"

#include <vector>

#include "platform/core/registry.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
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

bool usable(const Node& node) { return !node.destroyed() && node.activeInHierarchy(); }

bool hitBy(const Node& node, Vec2 point) {
    auto* image = node.get<Image>();
    auto* rect = node.get<Rect>();
    return image && rect && image->enabled() && image->hit && rect->contains(point);
}

// Pre-order walk: the last hit found is the one drawn on top.
void pickIn(const Node& node, Vec2 point, const Node* ignore, const Node*& top) {
    if (&node == ignore || !usable(node)) return;
    if (hitBy(node, point)) top = &node;
    for (auto& child : node.children()) pickIn(*child, point, ignore, top);
}

} // namespace

bool PointerInput::click(Node& element) {
    auto* button = element.get<Button>();
    if (!button || !usable(element) || !button->clickable()) {
        engine_.log().write("click ignored: " + element.path());
        return false;
    }
    button->onClick.invoke(engine_);
    return true;
}

bool PointerInput::press(Node& element) {
    if (!usable(element)) {
        engine_.log().write("press ignored: " + element.path());
        return false;
    }
    if (auto* button = element.get<Button>(); button && button->clickable()) {
        button->pressed = true;
        button->onDown.invoke(engine_);
    }
    if (auto* hold = element.get<HoldButton>(); hold && hold->enabled() && usable(element)) hold->press();
    forEachScript(element, [](NodeScript& s) { s.onPointerDown(); });
    return true;
}

bool PointerInput::release(Node& element) {
    if (!usable(element)) {
        engine_.log().write("release ignored: " + element.path());
        return false;
    }
    if (auto* button = element.get<Button>()) {
        bool wasPressed = button->pressed;
        button->pressed = false;
        if (wasPressed && button->clickable()) button->onUp.invoke(engine_);
    }
    if (auto* hold = element.get<HoldButton>(); hold && hold->held) hold->releaseHold();
    if (auto* stick = element.get<Stick>()) stick->release();
    forEachScript(element, [](NodeScript& s) { s.onPointerUp(); });
    return true;
}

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
    if (auto* rect = element.get<Rect>()) rect->position += canvasPoint - rect->canvasCenter();
}

Node* PointerInput::pick(Vec2 canvasPoint, const Node* ignore) const {
    const Node* top = nullptr;
    std::vector<std::shared_ptr<Node>> roots = engine_.scene().roots;
    for (auto& root : roots) pickIn(*root, canvasPoint, ignore, top);
    return const_cast<Node*>(top);
}

Vec2 PointerInput::centreOf(const Node& element) const {
    for (const Node* n = &element; n; n = n->parent())
        if (auto* rect = n->get<Rect>()) return rect->canvasCenter();
    return Vec2(1920.f, 1080.f) * 0.5f;
}

} // namespace gw
