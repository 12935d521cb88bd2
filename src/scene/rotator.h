#pragma once
// Tumbles the node in its own space by (15, 30, 45) degrees per second.
#include "platform/core/component.h"

namespace gw {

class Registry;

class rotator : public NodeScript {
public:
    void update() override;
};

void registerRotator(Registry& registry);

} // namespace gw
