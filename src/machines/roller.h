#pragma once
// Road roller: counts the "PickAble" pieces it flattens (each shrinks away after a moment),
// reports a progress step every fifth piece and completes the level once, at the twentieth.
// Shows the exhaust smoke while the throttle is applied.
#include "platform/core/component.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;
class Vehicle;

class Roller final : public NodeScript {
public:
    Ref<Vehicle> roller;               // the road roller's vehicle controller
    NodeRef silencerParticles;         // exhaust smoke
    int count = 0;                     // pieces flattened
    bool called = false;               // the level completion has been requested

    void update() override;
    void onTriggerEnter(Node& other) override;

private:
    void flatten(Node& piece);
};

void registerRoller(Registry& registry);

} // namespace gw
