#pragma once
// Scrolling water: its texture offset follows game time, and a node tagged "Over" entering its
// trigger volume ends the game.
#include "platform/core/component.h"

namespace gw {

class Registry;

class WaterFlow : public NodeScript {
public:
    float m_SpeedU = 0.1f;             // texture scroll on U, texture units per second
    float m_SpeedV = -0.1f;            // texture scroll on V

    void update() override;
    void onTriggerEnter(Node& other) override;
};

void registerWaterFlow(Registry& registry);

} // namespace gw
