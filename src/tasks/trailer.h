#pragma once
// The low-loader truck: brakes at its destination marker and, in level 8, hands control to the
// mobile crane 1.5 s later, parks itself at an authored place and leaves its pillar load behind.
#include "platform/core/component.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;

class Trailer : public NodeScript {
public:
    NodeRef mobileCrane;               // takes over in level 8 (has a Vehicle and a Body)
    NodeRef level8NewPosition;         // where the truck is parked at the hand-off (world pose)
    NodeRef mobileCranControls;        // the mobile crane's control panel
    NodeRef pillars;                   // the pillar load, detached to the scene root at the hand-off

    void onTriggerEnter(Node& other) override;
    Routine SwitchToMobileCrane();
};

void registerTrailer(Registry& registry);

} // namespace gw
