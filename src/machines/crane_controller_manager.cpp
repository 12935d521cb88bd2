/*
 * Each trigger entry starts a routine that checks the entering node's tag and, for a player
 * machine, makes its body kinematic and swaps the two control panels.
 */
#include "machines/crane_controller_manager.h"

#include "flow/node_switch.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_components.h"

namespace gw {

void CraneControllerManager::onTriggerEnter(Node& other) { startRoutine(takeOver(NodeRef(&other))); }

// The machine's "Player" volume sits on a child of the node with its body.
Routine CraneControllerManager::takeOver(NodeRef other) {
    // The node is passed as a NodeRef and looked up only after the wait, since it may no longer
    // exist when the routine resumes.
    co_await wait(0);
    Node* machinePart = other.get();
    if (!machinePart || machinePart->tag() != "Player") co_return;
    if (auto* zone = node().get<BoxVolume>()) zone->setEnabled(false);
    if (node().childCount() > 0) node().child(0)->setActive(false);
    if (Node* machine = machinePart->parent())
        if (auto* body = machine->get<Body>()) body->setKinematic(true);
    setActive(DriverController, false);
    setActive(EXcontroller, true);
}

void registerCraneControllerManager(Registry& r) {
    r.add<CraneControllerManager>("CraneControllerManager")
        .field("EXcontroller", &CraneControllerManager::EXcontroller)
        .field("DriverController", &CraneControllerManager::DriverController);
}

} // namespace gw
