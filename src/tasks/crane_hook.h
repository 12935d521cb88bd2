#pragma once
// A crane's hook: picks up a "PickAble" load that touches it and sets it on the next slot of a
// "position1" drop-off place that it touches next. Every set-down from the fourth on completes
// the level (before that load's progress report).
#include "platform/core/component.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;

class CraneHook final : public NodeScript {
public:
    NodeRef pickAble;                  // the load carried or settling on its slot; empty when none
    bool picked = false;               // a load hangs on the hook
    int count = 0;                     // loads set down; the next slot's index

    void onTriggerEnter(Node& other) override;

private:
    void pick(Node& load);
    void setDown(Node& place);
};

void registerCraneHook(Registry& registry);

} // namespace gw
