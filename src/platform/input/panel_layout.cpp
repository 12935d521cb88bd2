/*
 * Applies the player's offsets and size factors to on-screen controls. The authored geometry is
 * recorded when a control is first met, and place computes from that record and the settings
 * store. Edits change the store first and then call place. They use the screen from the last
 * apply, so apply should run before them.
 */
#include "platform/input/panel_layout.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace gw {

bool PanelLayout::isControl(const Node& node) {
    return node.get<Rect>() && (node.get<Stick>() || node.get<HoldButton>());
}

std::string PanelLayout::key(const Node& control, const char* what) {
    return "gw.layout." + control.path() + "." + what;
}

float PanelLayout::minimumScale(Vec2 authoredSize, const ScreenSpace& screen) {
    // A 100 x 60 control at screen scale 0.5 is 30 pixels on its short side. At 8 pixels per
    // millimetre 72 are needed, so the factor is 2.4. An empty size gives 1.
    float smallest = std::min(authoredSize.x, authoredSize.y) * screen.scale;
    float needed = kMinMillimetres * screen.pixelsPerMillimetre();
    return smallest > 0 ? std::max(1.f, needed / smallest) : 1.f;
}

void PanelLayout::apply(const ScreenSpace& screen) {
    screen_ = screen;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.node.get(); }),
                   entries_.end());
    engine_.forEachNode([this](Node& n) {
        if (n.activeInTree() && isControl(n)) place(*entryFor(n));
    });
}

// The first call for a control must come before place changes its rect, or altered values would be
// kept as authored. The pointer holds until the next entry is added.
PanelLayout::Entry* PanelLayout::entryFor(Node& control) {
    for (auto& e : entries_)
        if (e.node.get() == &control) return &e;
    Entry e;
    e.node = NodeRef(&control);
    auto* rect = control.get<Rect>();
    e.basePosition = rect->position;
    e.baseSize = rect->size;
    if (auto* stick = control.get<Stick>()) e.baseRadius = stick->radius;
    entries_.push_back(e);
    return &entries_.back();
}

void PanelLayout::place(Entry& e) {
    Node& n = *e.node.get();
    SettingsStore& store = engine_.store();
    float chosen = store.getFloat(key(n, "scale"), 1.f);
    float scale = std::clamp(std::max(chosen, minimumScale(e.baseSize, screen_)), 0.1f, kMaxScale);
    Vec2 offset(store.getFloat(key(n, "x"), 0.f), store.getFloat(key(n, "y"), 0.f));
    auto* rect = n.get<Rect>();
    // Set from the base rather than added to the current value, so repeated calls do not drift.
    rect->position = e.basePosition + offset;
    rect->size = e.baseSize * scale;
    if (auto* stick = n.get<Stick>()) stick->radius = e.baseRadius * scale;
}

void PanelLayout::move(Node& control, Vec2 delta) {
    if (!isControl(control)) return;
    SettingsStore& store = engine_.store();
    store.setFloat(key(control, "x"), store.getFloat(key(control, "x"), 0.f) + delta.x);
    store.setFloat(key(control, "y"), store.getFloat(key(control, "y"), 0.f) + delta.y);
    place(*entryFor(control));
}

void PanelLayout::resize(Node& control, float factor) {
    if (!isControl(control) || !(factor > 0)) return;
    SettingsStore& store = engine_.store();
    Entry& e = *entryFor(control);
    // Starts from the size in effect: with 1 stored and a minimum of 2.4, a factor of 1.1 gives
    // 2.64.
    float now = std::max(store.getFloat(key(control, "scale"), 1.f), minimumScale(e.baseSize, screen_));
    store.setFloat(key(control, "scale"), std::clamp(now * factor, minimumScale(e.baseSize, screen_), kMaxScale));
    place(e);
}

void PanelLayout::reset(Node& control) {
    if (!isControl(control)) return;
    // With the keys gone, place falls back to no offset and factor 1, still raised to the minimum.
    for (const char* what : {"x", "y", "scale"}) engine_.store().deleteKey(key(control, what));
    place(*entryFor(control));
}

} // namespace gw
