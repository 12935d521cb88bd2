/*
 * Works out from the panels open at one moment which parts of the UI are let through. Each Panel
 * stamps its opening time when enabled; the UiVisibility constructor sorts the active panels by it
 * and splits them into shown and waiting. The queries answer from that snapshot, so a panel opened
 * later needs a new object.
 */
#include "platform/ui/panels.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"

namespace gw {

void Panel::onEnable() { openedAt = engine().unscaledTime(); }

UiVisibility::UiVisibility(const Engine& engine) {
    std::vector<const Panel*> open;
    for (Panel* p : engine.findAll<Panel>())
        if (p->isActiveAndEnabled()) open.push_back(p);
    // First opened first; of panels opened together, one that stops play (a briefing) is read
    // before a message; then tree order (findAll's, kept by the stable sort).
    std::stable_sort(open.begin(), open.end(), [](const Panel* a, const Panel* b) {
        if (a->openedAt != b->openedAt) return a->openedAt < b->openedAt;
        return a->hidesControls && !b->hidesControls;
    });
    bool textShown = false;
    for (const Panel* p : open) {
        // With text panels A and B and a non-queue panel C, opened in that order, A and C are
        // shown and B waits. A waiting panel does not hide the controls.
        if (p->queue && textShown) { waiting_.push_back(p); continue; }
        if (p->queue) textShown = true;
        shown_.push_back(p);
        if (p->hidesControls) controlsHidden_ = true;
    }
}

bool UiVisibility::waiting(const Panel& panel) const {
    return std::find(waiting_.begin(), waiting_.end(), &panel) != waiting_.end();
}

bool UiVisibility::holdsBack(const Node& node) const {
    if (auto* p = node.get<Panel>(); p && waiting(*p)) return true;
    if (auto* c = node.get<Canvas>(); c && c->controls && controlsHidden_) return true;
    return false;
}

bool UiVisibility::shown(const Node& node) const {
    // The walk begins at the node itself, so its own Panel or Canvas counts too.
    for (const Node* n = &node; n; n = n->parent())
        if (holdsBack(*n)) return false;
    return true;
}

void registerPanelComponents(Registry& r) {
    r.add<Panel>("Panel")
        .field("hidesControls", &Panel::hidesControls)
        .field("queue", &Panel::queue)
        .state("waiting", [](const Panel& p) { return Json(UiVisibility(p.engine()).waiting(p)); });
}

} // namespace gw
