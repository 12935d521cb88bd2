#pragma once
// A parking place: when the awaited vehicle (by tag) enters, the marker hides, the vehicle may
// be pinned in place, and the authored completion runs. It does so at every such entry.
#include <string>

#include "platform/core/action_list.h"
#include "platform/core/component.h"
#include "platform/core/refs.h"
#include "platform/physics/physics_components.h"

namespace gw {

class Registry;

class GenericParking : public NodeScript {
public:
    ActionList completion;             // invoked when the awaited node arrives
    std::string Tag;                   // the tag of the node that completes the parking
    bool fixrigidbody = false;         // pin `car` in place on arrival
    Ref<Body> car;                     // the vehicle's body, made kinematic
    NodeRef Parkingpoint;              // the parking marker, hidden on arrival

    void onTriggerEnter(Node& other) override;
};

void registerGenericParking(Registry& registry);

} // namespace gw
