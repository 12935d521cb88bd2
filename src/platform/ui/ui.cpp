/*
 * Places UI rectangles on the canvas, turns sticks and hold buttons into engine axis values, and
 * registers the UI components with their authored fields. A Rect stores only its offset from its
 * parent; canvasMin works out the real corner on each call by climbing the ancestors, and hit
 * tests and stretching build on it. The setters refuse words that the code elsewhere does not
 * expect.
 */
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/ui/panels.h"

namespace gw {

namespace {
// The parent rectangle of a UI node: the nearest ancestor's Rect, or its Canvas's safe area.
void parentRect(const Node& n, Vec2& min, Vec2& size) {
    // Starts at the parent, so a node's own Rect is not used, and passes over nodes with neither
    // component. On a node with both, Rect wins. canvasMin calls back into this function, so the
    // climb goes on until a Canvas or the root.
    for (Node* p = n.parent(); p; p = p->parent()) {
        if (auto* r = p->get<Rect>()) { min = r->canvasMin(); size = r->size; return; }
        if (auto* c = p->get<Canvas>()) { min = c->safeMin(); size = c->safeSize(); return; }
    }
    // With no Rect or Canvas above, a 1920 by 1080 area at the origin stands in.
    min = Vec2(0.f);
    size = Vec2(1920.f, 1080.f);
}

const Canvas* canvasOf(const Node& n) {
    for (Node* p = n.parent(); p; p = p->parent())
        if (auto* c = p->get<Canvas>()) return c;
    return nullptr;
}
} // namespace

void Rect::applyStretch() {
    if (stretch.empty()) return;
    const Canvas* c = canvasOf(node());
    if (!c) return;
    // Any word but "screen" means the safe area here; the registered setter lets only "screen" and
    // "safe" through.
    Vec2 want = stretch == "screen" ? Vec2(0.f) : c->safeMin();
    Vec2 wantSize = stretch == "screen" ? Vec2(c->width, c->height) : c->safeSize();
    Vec2 pmin, psize;
    parentRect(node(), pmin, psize);
    // The size must be set before the position, which uses it for the pivot term.
    size = wantSize;
    // This is canvasMin solved for position. For "screen" on a 1920 wide canvas whose safe area,
    // the parent, starts at 100 and is 1820 wide, with anchor and pivot 0.5, x is 0 - 100 - 910 +
    // 960 = -50, and canvasMin then gives 100 + 910 - 50 - 960 = 0.
    position = want - pmin - anchor * psize + pivot * size;
}

// The anchor is a fraction of the parent and the pivot a fraction of this rectangle. In a parent
// 1000 wide starting at 0, anchor 0.5, position 20, pivot 0.5 and width 200 give 500 + 20 - 100 =
// 420.
Vec2 Rect::canvasMin() const {
    Vec2 pmin, psize;
    parentRect(node(), pmin, psize);
    return pmin + anchor * psize + position - pivot * size;
}

// All four edges count as inside, so a point on the shared edge of two touching rectangles is in
// both.
bool Rect::contains(Vec2 p) const {
    Vec2 mn = canvasMin();
    return p.x >= mn.x && p.y >= mn.y && p.x <= mn.x + size.x && p.y <= mn.y + size.y;
}

void Area2D::onEnable() { engine().track(*this); }
void Area2D::onDisable() { engine().untrack(*this); }

void Stick::setDeflection(Vec2 offset) {
    // The offset is in the units of radius; a radius of 0 or less reads as centred.
    Vec2 v = radius > 0 ? offset / radius : Vec2(0.f);
    float len = glm::length(v);
    if (len > 1.f) { v /= len; len = 1.f; }
    // Radial dead zone, rescaled so that the edge of the zone reads 0 and the rim 1.
    if (len <= deadZone || len == 0.f) v = Vec2(0.f);
    else v *= (len - deadZone) / (1.f - deadZone) / len;
    knob = v;
    if (!axisX.empty()) engine().setAxis(axisX, v.x);
    if (!axisY.empty()) engine().setAxis(axisY, v.y);
}

void Stick::release() {
    knob = Vec2(0.f);
    if (!axisX.empty()) engine().setAxis(axisX, 0);
    if (!axisY.empty()) engine().setAxis(axisY, 0);
}

void HoldButton::press() {
    held = true;
    if (!axis.empty()) engine().setAxis(axis, value);
}

// Sets the axis to 0, not to what it held before the press.
void HoldButton::releaseHold() {
    held = false;
    if (!axis.empty()) engine().setAxis(axis, 0);
}

void registerUiComponents(Registry& r) {
    registerPanelComponents(r);
    // Reading "hidden" builds a fresh UiVisibility, so it tells the state at that moment, for this
    // canvas alone and not its ancestors.
    r.add<Canvas>("Canvas")
        .field("width", &Canvas::width).range(FieldRange::above(0))
        .field("height", &Canvas::height).range(FieldRange::above(0))
        .field("controls", &Canvas::controls)
        .state("hidden", [](const Canvas& c) { return Json(UiVisibility(c.engine()).holdsBack(c.node())); });
    r.add<Rect>("Rect")
        .field("anchor", &Rect::anchor)
        .field("pivot", &Rect::pivot)
        .field("position", &Rect::position)
        .field("size", &Rect::size).range(FieldRange::atLeast(0))
        .property<std::string>("stretch", [](const Rect& r) { return r.stretch; }, [](Rect& r, const std::string& v) {
            if (!v.empty() && v != "screen" && v != "safe") throw FieldError("stretch must be \"\", screen or safe");
            r.stretch = v;
        });
    r.add<Image>("Image")
        .field("color", &Image::color)
        .property<float>("fill", [](const Image& i) { return i.fill; }, [](Image& i, const float& v) { i.setFill(v); })
        .field("hit", &Image::hit)
        .property<std::string>("shape", [](const Image& i) { return i.shape; }, [](Image& i, const std::string& v) {
            // A shape missing from this list is refused in content, so a new one has to be added
            // here too.
            static const char* const kShapes[] = {"rect", "round", "circle", "arrow", "arrow-left", "arrow-right",
                                                  "arrow-down", "lock", "hand", "machine", "excavator", "crane",
                                                  "loader", "dozer", "pallet-jack", "roller", "mixer"};
            if (std::find(std::begin(kShapes), std::end(kShapes), v) == std::end(kShapes))
                throw FieldError("unknown shape '" + v + "'");
            i.shape = v;
        })
        .property<bool>("enabled", [](const Image& i) { return i.enabled(); }, [](Image& i, const bool& v) { i.setEnabled(v); })
        .state("alpha", [](const Image& i) { return Json(i.alpha()); });
    r.add<Text>("Text")
        .field("text", &Text::text)
        .field("size", &Text::size).range(FieldRange::above(0))
        .field("color", &Text::color)
        .property<std::string>("align", [](const Text& t) { return t.align; }, [](Text& t, const std::string& v) {
            if (v != "center" && v != "left" && v != "right") throw FieldError("align must be center, left or right");
            t.align = v;
        });
    r.add<Button>("Button")
        .field("interactable", &Button::interactable)
        .property<bool>("enabled", [](const Button& b) { return b.enabled(); }, [](Button& b, const bool& v) { b.setEnabled(v); })
        .field("onClick", &Button::onClick)
        .field("onDown", &Button::onDown)
        .field("onUp", &Button::onUp);
    r.add<Slider>("Slider")
        .field("min", &Slider::min)
        .field("max", &Slider::max)
        .property<float>("value", [](const Slider& s) { return s.value; }, [](Slider& s, const float& v) { s.setValue(v); });
    r.add<Area2D>("Area2D").field("size", &Area2D::size).field("trigger", &Area2D::trigger);
    r.add<Stick>("Stick")
        .field("axisX", &Stick::axisX)
        .field("axisY", &Stick::axisY)
        .field("radius", &Stick::radius)
        .field("deadZone", &Stick::deadZone);
    r.add<HoldButton>("HoldButton").field("axis", &HoldButton::axis).field("value", &HoldButton::value)
        .state("held", [](const HoldButton& h) { return Json(h.held); });
}

} // namespace gw
