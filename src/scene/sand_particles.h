#pragma once
// Falling sand: when its particles land on the pile named "UpComing" in level 7 or 9, the pile
// rises and reports one item to the progress bar when it arrives. The pile's box volume is
// removed, so the rise starts once.
#include "platform/core/component.h"

namespace gw {

class Registry;

class SandParticles : public NodeScript {
public:
    void onParticleCollision(Node& other) override;

private:
    void raisePile(Node& pile, float toY, float seconds);
};

void registerSandParticles(Registry& registry);

} // namespace gw
