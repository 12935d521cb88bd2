#pragma once
// A movable object that vanishes on touching "Destroyer" in level 3 and reports one item to
// the progress bar on entering the "Final" place in level 1.
#include "platform/core/component.h"

namespace gw {

class Registry;

class PickObjects : public NodeScript {
public:
    void onCollisionEnter(Node& other) override;
    void onTriggerEnter(Node& other) override;
};

void registerPickObjects(Registry& registry);

} // namespace gw
