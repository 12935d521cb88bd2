#pragma once
// Tells the player, once, that progress is not being kept (the data folder is full, read-only
// or held by another game). While the settings store has a notice the player has not dismissed,
// it opens its panel with that notice; the panel is a text panel, so it waits for any other one
// to close first. Dismissing it marks the notice read in the store, so no later scene shows it.
#include <string>

#include "platform/core/component.h"
#include "platform/core/refs.h"
#include "platform/ui/ui.h"

namespace gw {

class Registry;

class StoreNotice : public NodeScript {
public:
    NodeRef panel;                     // the notice panel, inactive until there is something to tell
    Ref<Text> message;                 // the notice as the player reads it

    void update() override;

    // The panel's button: the player has read it.
    void Dismiss();

    // The store's notice as the panel's body: its cause, as a sentence (first letter in capitals).
    static std::string forPlayer(const std::string& notice);
};

void registerStoreNotice(Registry& registry);

} // namespace gw
