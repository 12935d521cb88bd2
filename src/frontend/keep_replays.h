#pragma once
// The "Keep replays" row of the pause panel: one button that turns the stored setting
// ("KeepReplays", 0 or 1, off until the player turns it on) over, and a label that shows it.
// The value is written without a flush, as the audio settings are; the play session reads it
// when a level or the session ends and then keeps that session's replay.
#include "platform/core/component.h"
#include "platform/core/refs.h"
#include "platform/ui/ui.h"

namespace gw {

class Registry;

inline constexpr const char* kKeepReplaysKey = "KeepReplays";

class KeepReplays : public NodeScript {
public:
    Ref<Text> label;                   // shows "Keep replays: On" / "Keep replays: Off"

    void start() override;
    // Turns the stored setting over and shows it.
    void Toggle();

private:
    void show();
};

void registerKeepReplays(Registry& registry);

} // namespace gw
