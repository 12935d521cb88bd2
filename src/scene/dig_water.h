#pragma once
// A surface that grows where particles hit it: each hit raises its local scale on Y by 0.5
// over 2 s, from the scale of the last frame.
#include "platform/core/component.h"

namespace gw {

class Registry;

class DigWater : public NodeScript {
public:
    float objScale = 0;                // the node's local scale on Y, sampled every frame

    void update() override;
    void onParticleCollision(Node& other) override;
};

void registerDigWater(Registry& registry);

} // namespace gw
