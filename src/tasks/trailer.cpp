/*
 * Reacts to the truck entering a "Destination" node: the node is destroyed, strong drag slows the
 * truck, and in level 8 a routine swaps control, physics and camera over to the crane after a
 * pause.
 */
#include "tasks/trailer.h"

#include "flow/node_switch.h"
#include "tasks/scene_ops.h"

namespace gw {

void Trailer::onTriggerEnter(Node& other) {
    if (other.tag() != "Destination") return;
    engine().destroy(other);
    if (auto* body = node().get<Body>()) body->setDrag(200);
    if (tasks::levelOne() == 8) startRoutine(SwitchToMobileCrane());
}

Routine Trailer::SwitchToMobileCrane() {
    co_await wait(1.5);
    setActive(mobileCranControls, true);

    tasks::setPlayerControl(&node(), false);
    // Control and the kinematic flag change together: a kinematic truck is no longer moved by
    // forces and stays where it is parked below, while the crane turns dynamic so that physics can
    // move it.
    if (auto* body = node().get<Body>()) body->setKinematic(true);

    Node* crane = mobileCrane.get();
    tasks::setPlayerControl(crane, true);
    if (crane)
        if (auto* body = crane->get<Body>()) body->setKinematic(false);

    // Park first, so that pillars hanging below the truck move with it before they are left.
    if (Node* place = level8NewPosition.get()) {
        node().setPosition(place->position());
        node().setRotation(place->rotation());
    }
    tasks::setCameraAnchor(engine(), crane);
    if (Node* load = pillars.get()) load->detach();
}

void registerTrailer(Registry& r) {
    r.add<Trailer>("Trailer")
        .field("mobileCrane", &Trailer::mobileCrane)
        .field("level8NewPosition", &Trailer::level8NewPosition)
        .field("mobileCranControls", &Trailer::mobileCranControls)
        .field("pillars", &Trailer::pillars);
}

} // namespace gw
