#pragma once
// Spins the node about its own axes by a fixed angle every frame: the turn is per frame, so it
// does not depend on the time step or the time scale.
#include "platform/core/component.h"

namespace gw {

class Registry;

class WheelMover : public NodeScript {
public:
    float turnSpeed = 10;              // degrees per frame
    bool X = false, Y = false, Z = false;   // the local axes to turn about, in this order
    float direction = 1;               // sign (or factor) of the turn

    void update() override;
};

void registerWheelMover(Registry& registry);

} // namespace gw
