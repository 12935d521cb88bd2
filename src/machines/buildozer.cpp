/*
 * Runs the blade's cycle of lifting, carrying and tipping from trigger contacts. A contact goes to
 * lift or deliver, which start the blade's motion and move the stone between parents at once,
 * without waiting for the tweens. The tween callbacks finish the job later by giving driving back
 * and, after tipping, clearing load. So load stays true for the whole tip, while myLoad is emptied
 * at the moment of delivery.
 */
#include "machines/buildozer.h"

#include "flow/game_manager.h"
#include "flow/mission_reports.h"
#include "machines/script_links.h"
#include "platform/core/components.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_components.h"

namespace gw {

bool Buildozer::isFrontHand() const { return node().name() == "FrontHand"; }

// Looked up on each call, and null when no machine is assigned or it carries no Vehicle.
Vehicle* Buildozer::vehicle() const {
    Node* machine = Bulldozer.get();
    return machine ? machine->get<Vehicle>() : nullptr;
}

void Buildozer::setDriving(bool on) {
    if (Vehicle* v = vehicle()) v->playerControl = on;
}

void Buildozer::fixedUpdate() { showWhileThrottle(silencerParticles.get(), vehicle()); }

void Buildozer::onTriggerEnter(Node& other) {
    if (!isFrontHand()) return;
    Vehicle* v = vehicle();
    // Only forward motion picks up a stone, so reversing into one does nothing, and a loaded blade
    // ignores further stones.
    if (other.tag() == "Stone" && !load && v && v->direction() > 0) lift(other);
    if (load && other.tag() == "Loader") deliver(other);
}

void Buildozer::onTriggerExit(Node& other) {
    if (isFrontHand() && other.tag() == "Loader") startRoutine(Normal());
}

void Buildozer::lift(Node& stone) {
    // Has to run before load is set, because LoadFront returns at once when load is true.
    LoadFront();
    load = true;
    // Without the "Stone" tag this stone can no longer start a lift, even after it lies on the
    // truck.
    stone.setTag("Untagged");
    myLoad = NodeRef(&stone);
    stone.setParent(&node());
    if (node().childCount() == 0) return;
    // The blade node's first child marks where a carried stone rests; its local pose is copied
    // once the stone shares its parent.
    Node* pose = node().child(0);
    stone.setLocalPosition(pose->localPosition());
    stone.setLocalRotation(pose->localRotation());
}

void Buildozer::deliver(Node& truck) {
    UnloadFront();
    Node* stone = myLoad.get();
    // load is still true while the blade tips, so a second contact with the truck can get this
    // far. myLoad is empty by then, and the stone is not counted twice.
    if (!stone) return;
    placeInSlot(*stone, truck);
    myLoad.reset();
    // Raised only after placing, which used the old value as the slot: the first stone takes child
    // 0, and the fourth takes child 3 and makes index 4, passing the test below.
    index += 1;
    if (index > 3 && GameManager::instance) GameManager::instance->LevelComplete();
    mission::updateMission(engine(), static_cast<float>(index));
}

// The stone goes onto the truck at the pose of the truck's child number `index`, counted among
// the children it had before this stone. Without such a child the stone stays where it is.
void Buildozer::placeInSlot(Node& stone, Node& truck) {
    // Fetched before setParent, which changes the truck's list of children.
    Node* slot = index >= 0 && index < truck.childCount() ? truck.child(index) : nullptr;
    stone.setParent(&truck);
    if (!slot) {
        engine().log().warn(truck.path() + " has no slot " + std::to_string(index) + "; the stone is not placed");
        return;
    }
    stone.setLocalPosition(slot->localPosition());
    stone.setLocalRotation(slot->localRotation());
}

void Buildozer::LoadFront() {
    if (load) return;
    setDriving(false);
    if (Particles* dust = sandParticles.get()) dust->Play();
    Node* arms = front.get();
    if (!arms) return;
    // The callbacks hold a Ref and test it, since the script may be gone when a tween ends.
    Ref<Buildozer> self(this);
    engine().tweens().rotateLocal(*arms, Vec3(0, -90, frontAngleMax), 1).onComplete([self] {
        Buildozer* me = self.get();
        Node* blade = me ? me->hand.get() : nullptr;
        if (!blade) return;
        // The blade starts only when the arms have arrived, so driving stays off for two
        // one-second turns in a row.
        me->engine().tweens().rotateLocal(*blade, Vec3(0, 0, me->handAngleMedium), 1).onComplete([self] {
            Buildozer* me2 = self.get();
            if (!me2) return;
            me2->setDriving(true);
            if (Particles* dust = me2->sandParticles.get()) dust->Stop();
        });
    });
}

void Buildozer::UnloadFront() {
    if (!load) return;
    setDriving(false);
    if (Particles* dust = sandParticles.get()) dust->Play();
    Node* blade = hand.get();
    if (!blade) return;
    Ref<Buildozer> self(this);
    engine().tweens().rotateLocal(*blade, Vec3(0, 0, handAngleMin), 2).onComplete([self] {
        Buildozer* me = self.get();
        if (!me) return;
        if (Particles* dust = me->sandParticles.get()) dust->Stop();
        me->setDriving(true);
        // Cleared only at the end of the two-second tip; until then the blade cannot take another
        // stone.
        me->load = false;
    });
}

Routine Buildozer::Normal() {
    // The pause delays the return for a second after contact ends. Arms and blade then turn
    // together, unlike in the lift, and driving is not blocked.
    co_await wait(1);
    if (Node* arms = front.get()) engine().tweens().rotateLocal(*arms, Vec3(0, -90, frontAngleMin), 2);
    if (Node* blade = hand.get()) engine().tweens().rotateLocal(*blade, Vec3(0, 0, handAngleMax), 2);
}

void registerBuildozer(Registry& r) {
    r.add<Buildozer>("Buildozer")
        .field("Bulldozer", &Buildozer::Bulldozer)
        .field("front", &Buildozer::front)
        .field("hand", &Buildozer::hand)
        .field("frontAngleMax", &Buildozer::frontAngleMax)
        .field("frontAngleMin", &Buildozer::frontAngleMin)
        .field("handAngleMin", &Buildozer::handAngleMin)
        .field("handAngleMedium", &Buildozer::handAngleMedium)
        .field("handAngleMax", &Buildozer::handAngleMax)
        .field("silencerParticles", &Buildozer::silencerParticles)
        .field("sandParticles", &Buildozer::sandParticles)
        .field("load", &Buildozer::load)
        .field("index", &Buildozer::index)
        .field("myLoad", &Buildozer::myLoad)
        .op("LoadFront", &Buildozer::LoadFront)
        .op("UnloadFront", &Buildozer::UnloadFront);
}

} // namespace gw
