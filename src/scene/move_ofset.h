#pragma once
// Scrolls the main texture of the renderer found on the first frame along U with game time.
#include "platform/core/component.h"
#include "platform/core/components.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;

class MoveOfset : public NodeScript {
public:
    float scrollSpeed = 0.5f;          // texture units per second on U
    Ref<MeshRenderer> rend;            // the node's renderer, found on the first frame

    void start() override;
    void update() override;
};

void registerMoveOfset(Registry& registry);

} // namespace gw
