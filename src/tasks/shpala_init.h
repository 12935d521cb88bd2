#pragma once
// Lays out a row of sleepers when the level starts: copies of a template on both sides of this
// node along the world X axis, at a fixed spacing, each with this node's world rotation.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;

class ShpalaInit : public NodeScript {
public:
    bool Generatator = false;          // the row is made only when true
    NodeRef ShpalasToInit;             // the sleeper template
    int count = 0;                     // copies on each side
    float Dist = 0;                    // spacing along world X, metres

    void start() override;

private:
    Quat direction{1.f, 0.f, 0.f, 0.f};   // this node's world rotation at start, given to every copy
};

void registerShpalaInit(Registry& registry);

} // namespace gw
