#pragma once
// The concrete mixer: its drum turns all the time; the Unload button starts the concrete flow
// and, 3 s later, shows the pump button with a briefing line asking the player to tap it.
#include "platform/core/component.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;

class Mixture final : public NodeScript {
public:
    NodeRef pumpBtn;                   // the concrete-pump button, shown 3 s after unloading starts
    NodeRef rotatePart;                // the drum, turning about its local X axis
    NodeRef btnUnlod;                  // the mixer's Unload button
    NodeRef fillingParticles;          // the concrete flow effect

    void update() override;
    void UnloadMixture();
    Routine EnablePump();
};

void registerMixture(Registry& registry);

} // namespace gw
