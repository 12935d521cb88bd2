#pragma once
// A trigger zone at a work place: when the player's machine drives in, the machine is held in
// place (its body made kinematic) and the driving panel gives way to the operating panel. The
// zone then switches its own volume off, so it fires once.
#include "platform/core/component.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;

class CraneControllerManager : public NodeScript {
public:
    NodeRef EXcontroller;              // operating control panel, shown on entry
    NodeRef DriverController;          // driving control panel, hidden on entry

    void onTriggerEnter(Node& other) override;

private:
    Routine takeOver(NodeRef other);
};

void registerCraneControllerManager(Registry& registry);

} // namespace gw
