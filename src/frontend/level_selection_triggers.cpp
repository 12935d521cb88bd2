/*
 * Gives a carousel button its look and its clickability from the trigger area it enters.
 * onTriggerEnter filters by tag, then chooses a handler by the name of its own node, not of the
 * button. Both handlers set the same three things, scale, side look and clickability, so whatever
 * one of them changes the other can undo.
 */
#include "frontend/level_selection_triggers.h"

#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace gw {

namespace {
constexpr int kSideLookChild = 1;

void setSideLook(Node& button, bool shown) {
    // A button without a second child is accepted and just has no side look.
    if (Node* look = button.child(kSideLookChild)) look->setActive(shown);
}

void setClickable(Node& button, bool on) {
    if (auto* b = button.get<Button>()) b->interactable = on;
}
} // namespace

void levelSelectionTriggers::onTriggerEnter(Node& other) {
    engine().log().write(other.name());
    if (other.tag() != "btn") return;
    const std::string& area = node().name();
    if (area == "centerTrigger") moveToCentre(other);
    else if (area == "leftTrigger" || area == "rightTrigger") moveToSide(other);
}

void levelSelectionTriggers::moveToCentre(Node& button) {
    engine().tweens().scaleY(button, 1, 0);
    engine().tweens().scaleX(button, 1, 0);
    setSideLook(button, false);
    setClickable(button, true);
    engine().log().write(button.name());
}

void levelSelectionTriggers::moveToSide(Node& button) {
    // The last argument is a duration of 0, so there is no visible shrinking. The axes are set
    // apart because they differ: 0.9 high, 0.8 wide.
    engine().tweens().scaleY(button, 0.9f, 0);
    engine().tweens().scaleX(button, 0.8f, 0);
    setSideLook(button, true);
    setClickable(button, false);
}

void registerLevelSelectionTriggers(Registry& r) { r.add<levelSelectionTriggers>("levelSelectionTriggers"); }

} // namespace gw
