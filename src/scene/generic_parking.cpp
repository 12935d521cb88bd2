/*
 * Answers a matching tag's trigger entry by hiding the marker, optionally pinning the car, and
 * only then invoking the completion, so its calls run after both changes.
 */
#include "scene/generic_parking.h"

#include "flow/node_switch.h"
#include "platform/core/engine.h"
#include "scene/node_lists.h"

namespace gw {

void GenericParking::onTriggerEnter(Node& other) {
    if (other.tag() != Tag) return;
    setActive(Parkingpoint, false);
    // The body pinned is the one referenced by car; the entering node is checked only by tag.
    if (fixrigidbody)
        if (Body* body = car.get()) body->setKinematic(true);
    completion.invoke(engine());
}

void registerGenericParking(Registry& r) {
    r.add<GenericParking>("GenericParking")
        .field("completion", &GenericParking::completion)
        .field("Tag", &GenericParking::Tag)
        .field("fixrigidbody", &GenericParking::fixrigidbody)
        .field("car", &GenericParking::car)
        .field("Parkingpoint", &GenericParking::Parkingpoint);
}

} // namespace gw
