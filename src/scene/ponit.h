#pragma once
// A marker whose `Assigned` flag is cleared on its first frame; nothing else reads it.
#include "platform/core/component.h"

namespace gw {

class Registry;

class Ponit : public NodeScript {
public:
    bool Assigned = false;             // cleared on the first frame

    void start() override;
};

void registerPonit(Registry& registry);

} // namespace gw
