#pragma once
// Panels the player reads or answers (a briefing, a message, the pause and result panels) and
// what they do to the rest of the UI:
// - while a panel that hides the controls is shown, every control canvas (Canvas.controls) is
//   neither drawn nor touched, so its buttons cannot take a tap meant for the panel;
// - text panels (queue) show one at a time: one that opens while another is shown waits, still
//   active but neither drawn nor touched, until the earlier ones have closed.
#include <vector>

#include "platform/core/component.h"

namespace gw {

class Engine;
class Node;
class Registry;

class Panel final : public Component {
public:
    bool hidesControls = true;         // the machine controls hide while it is shown
    bool queue = true;                 // a text panel: waits while another text panel is shown
    double openedAt = 0;               // unscaled seconds when it last opened (not authored)

    void onEnable() override;
};

// The panels open in a scene at one moment and what they hold back; build one per walk of the UI.
class UiVisibility {
public:
    explicit UiVisibility(const Engine& engine);

    // Whether a panel that hides the controls is shown.
    bool controlsHidden() const { return controlsHidden_; }
    // Whether a text panel is shown now (the ad service keeps its full-screen card back then).
    bool panelShown() const { return !shown_.empty(); }
    // Whether this open panel waits for another to close.
    bool waiting(const Panel& panel) const;
    // Whether this node itself holds its subtree back (a waiting panel or a hidden control canvas).
    bool holdsBack(const Node& node) const;
    // Whether the node and all its ancestors are let through.
    bool shown(const Node& node) const;

private:
    std::vector<const Panel*> waiting_;
    std::vector<const Panel*> shown_;
    bool controlsHidden_ = false;
};

void registerPanelComponents(Registry& registry);

} // namespace gw
