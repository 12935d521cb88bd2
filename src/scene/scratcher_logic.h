#pragma once
// A trigger that takes finished objects away: a node tagged "Finish" entering it is destroyed
// and the particle puff emits for 5 s from that entry.
#include "platform/core/component.h"
#include "platform/core/components.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;

class scratcherLogic : public NodeScript {
public:
    Ref<Particles> ps;                 // the first particle system on this node or below, found on the first frame

    void start() override;
    void onTriggerEnter(Node& other) override;

private:
    Routine stopemission();
};

void registerScratcherLogic(Registry& registry);

} // namespace gw
