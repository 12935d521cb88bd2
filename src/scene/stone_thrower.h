#pragma once
// The stone blaster's counter: each stone tagged "Blaster" entering the trigger counts once,
// shows its blast effect, moves the mission progress on every ten stones and completes the
// level from the 40th.
#include "platform/core/component.h"

namespace gw {

class Registry;

class StoneThrower : public NodeScript {
public:
    int count = 0;                     // stones blasted so far

    void onTriggerEnter(Node& other) override;
};

void registerStoneThrower(Registry& registry);

} // namespace gw
