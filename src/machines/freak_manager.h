#pragma once
// Routes the two sticks of the mobile tower crane's panel to that crane's joint states, every
// frame. A state is the axis value truncated toward zero: -1 or +1 only at full deflection.
//
// The three references are authored as paths to the nodes carrying those scripts; the states
// are written by field name, so this router needs none of the machines' headers.
#include "platform/core/component.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;

class FreakManager : public NodeScript {
public:
    NodeRef excavator;                 // node of the excavator's script (ExcavatorControl)
    NodeRef Crane;                     // node of the tower crane's script (CranController)
    NodeRef mobilerTowerCrane;         // node of the mobile tower crane's script (MobileTowerCrane)

    void update() override;
};

void registerFreakManager(Registry& registry);

} // namespace gw
