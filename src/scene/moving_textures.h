#pragma once
// Scrolls the main texture of the node's renderer along U with game time.
#include "platform/core/component.h"

namespace gw {

class Registry;

class MovingTextures : public NodeScript {
public:
    float speed = 0;                   // texture units per second on U

    void update() override;
};

void registerMovingTextures(Registry& registry);

} // namespace gw
