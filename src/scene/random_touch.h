#pragma once
// Gives each direct child a small random tilt of 0 to 4.99 degrees about Y, X and Z, from a
// generator seeded with that child's own id, so every child always gets the same tilt.
#include "platform/core/component.h"

namespace gw {

class Registry;

class Random_touch : public NodeScript {
public:
    void start() override;
};

void registerRandomTouch(Registry& registry);

} // namespace gw
