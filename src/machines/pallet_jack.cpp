/*
 * Carries a load through a chain of contacts, tweens and flags. onTriggerEnter takes the load, the
 * end of its tween calls onTaken, and that sets moveUp so that fixedUpdate raises the forks. From
 * there either Unload swaps moveUp for moveDown and the load is released once the forks are down,
 * or contact with the truck delivers it and can lead on to Level_Complete. myObject names the load
 * on the way, picked bars a second one, and placed marks a finished release.
 */
#include "machines/pallet_jack.h"

#include "flow/game_manager.h"
#include "flow/mission_reports.h"
#include "flow/node_switch.h"
#include "machines/script_links.h"
#include "platform/core/components.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_components.h"

namespace gw {

namespace {
constexpr float kTakenShare = 0.5f;   // of the mission, once a load is on the forks

void enableBox(Node& n, bool on) {
    if (auto* box = n.get<BoxVolume>()) box->setEnabled(on);
}
} // namespace

int PalletJack::storedLevel() const { return engine().store().getInt("CurrentLevel", 0); }

void PalletJack::freezeMachine(bool frozen) {
    if (Body* body = node().get<Body>()) body->setFreezeAll(frozen);
}

// ---- forks ----------------------------------------------------------------------------------

void PalletJack::fixedUpdate() {
    if (moveUp) raiseForks();
    if (moveDown) lowerForks();
}

void PalletJack::raiseForks() {
    Node* forks = lifter.get();
    // The height is tested before the move: with the default speed 1 and a 0.02 s step, forks
    // rising along that local y go from 0.49 to about 0.51 and then stop.
    if (!forks || forks->localPosition().y >= lifterHeightMax) return;
    forks->setPosition(forks->position() + forks->up() * (moveSpeed * engine().fixedDeltaTime()));
}

void PalletJack::lowerForks() {
    Node* forks = lifter.get();
    if (!forks) return;
    if (forks->localPosition().y > lifterHeightMin) {
        forks->setPosition(forks->position() - forks->up() * (moveSpeed * engine().fixedDeltaTime()));
        return;
    }
    releaseLoad();
}

void PalletJack::releaseLoad() {
    Node* load = myObject.get();
    // moveDown stays set after the forks are down, so this is reached on every step and must act
    // once per load. placed also stays true from a release until the next onTaken, which keeps a
    // load still being tweened onto lowered forks from being let go.
    if (!load || placed) return;
    load->detach();
    // With picked cleared below, a load that kept its tag could be taken again at the next
    // contact.
    load->setTag("Untagged");
    myObject.reset();
    placed = true;
    setActive(btnUnload, false);
    picked = false;
}

void PalletJack::Unload() {
    moveUp = false;
    moveDown = true;
}

// ---- contacts -------------------------------------------------------------------------------

void PalletJack::onTriggerStay(Node& other) {
    // This runs for as long as the contact lasts, so without the placed test the button would come
    // back right after a release.
    if (other.name() == "Final" && !placed) setActive(btnUnload, true);
}

void PalletJack::onTriggerEnter(Node& other) {
    engine().log().write("Tag " + other.tag() + "Name: " + other.name());
    if (other.tag() == "PickAble" && !picked) take(other);
    else if (other.tag() == "Loader" && other.name() == "Loader" && myObject) deliver(other);
}

void PalletJack::take(Node& load) {
    freezeMachine(true);
    if (auto* v = node().get<Vehicle>()) v->playerControl = false;
    myObject = NodeRef(&load);
    setScriptFlag(load, "AnimatObjects", "blinking", false);
    enableBox(load, false);
    // objectPos has to be set: onTaken, which unfreezes the machine and gives control back, is
    // called only when the move tween ends. The reference is checked at that point because the
    // script may be gone by then.
    if (Node* pose = objectPos.get()) {
        Ref<PalletJack> self(this);
        engine().tweens().rotate(load, pose->eulerAngles(), 1);
        engine().tweens().move(load, pose->position(), 1).onComplete([self] {
            if (PalletJack* me = self.get()) me->onTaken();
        });
    }
    picked = true;
    int level = storedLevel();
    if (level == 0) setActive(placeAnimObj1, true);
    if (level == 2) setActive(placeAnimObj3, true);
}

void PalletJack::onTaken() {
    freezeMachine(false);
    if (auto* v = node().get<Vehicle>()) v->playerControl = true;
    // The machine is freed before this check, so it can drive on even if the load vanished during
    // the tween.
    Node* load = myObject.get();
    if (!load) return;
    if (Node* forks = lifter.get()) load->setParent(forks);
    if (Node* arrow = load->findChild("Arrow")) arrow->setActive(false);
    moveUp = true;
    moveDown = false;
    placed = false;
    mission::updateMissionShare(engine(), kTakenShare);
}

void PalletJack::deliver(Node& truck) {
    Node* load = myObject.get();
    load->setParent(&truck);
    enableBox(*load, false);
    setActive(placeAnimObj1, false);
    setActive(placeAnimObj3, false);
    int level = storedLevel();
    // A stored level other than 0 or 2 has no pose: the load is then only attached to the truck,
    // and neither the full mission share nor the level completion follows.
    Node* pose = level == 0 ? loaderPlacePos1.get() : level == 2 ? loaderPlacePos3.get() : nullptr;
    if (pose) settleOnTruck(*load, *pose);
    myObject.reset();
}

void PalletJack::settleOnTruck(Node& load, Node& pose) {
    // The jack stays frozen through the celebration, as the completion path does not release it.
    // Both tweens last 1 s, so the end of the move stands for both.
    freezeMachine(true);
    Ref<PalletJack> self(this);
    engine().tweens().rotate(load, pose.eulerAngles(), 1);
    engine().tweens().move(load, pose.position(), 1).onComplete([self] {
        if (PalletJack* me = self.get()) {
            mission::updateMissionShare(me->engine(), 1.0f);
            me->startRoutine(me->Level_Complete());
        }
    });
}

Routine PalletJack::Level_Complete() {
    if (Particles* p = celebParticles.get()) p->Play();
    co_await wait(6);
    if (GameManager* g = gm.get()) g->LevelComplete();
}

// ---- hand-off to the truck ------------------------------------------------------------------

void PalletJack::SwitchToLoader() { startRoutine(switchToLoaderRoutine()); }

Routine PalletJack::switchToLoaderRoutine() {
    co_await wait(2);
    if (node().childCount() > 0) node().child(0)->setActive(false);
    setActive(driveControls, true);
    setActive(forkLifterControl, false);
    setActive(freeRegCam, false);
    setActive(playerCam, true);
    setActive(arrows, true);
    if (Node* truck = loader.get()) {
        if (auto* v = truck->get<Vehicle>()) v->playerControl = true;
        if (truck->childCount() > 0) truck->child(0)->setActive(true);
    }
    if (auto* v = node().get<Vehicle>()) v->playerControl = false;
}

void registerPalletJack(Registry& r) {
    r.add<PalletJack>("PalletJack")
        .field("lifter", &PalletJack::lifter)
        .field("moveSpeed", &PalletJack::moveSpeed)
        .field("picked", &PalletJack::picked)
        .field("lifterHeightMin", &PalletJack::lifterHeightMin)
        .field("lifterHeightMax", &PalletJack::lifterHeightMax)
        .field("placed", &PalletJack::placed)
        .field("loaderPlacePos1", &PalletJack::loaderPlacePos1)
        .field("loaderPlacePos3", &PalletJack::loaderPlacePos3)
        .field("btnUnload", &PalletJack::btnUnload)
        .field("moveUp", &PalletJack::moveUp)
        .field("moveDown", &PalletJack::moveDown)
        .field("myObject", &PalletJack::myObject)
        .field("gm", &PalletJack::gm)
        .field("placeAnimObj1", &PalletJack::placeAnimObj1)
        .field("placeAnimObj3", &PalletJack::placeAnimObj3)
        .field("celebParticles", &PalletJack::celebParticles)
        .field("objectPos", &PalletJack::objectPos)
        .field("driveControls", &PalletJack::driveControls)
        .field("forkLifterControl", &PalletJack::forkLifterControl)
        .field("freeRegCam", &PalletJack::freeRegCam)
        .field("playerCam", &PalletJack::playerCam)
        .field("arrows", &PalletJack::arrows)
        .field("loader", &PalletJack::loader)
        .op("Unload", &PalletJack::Unload)
        .op("SwitchToLoader", &PalletJack::SwitchToLoader);
}

} // namespace gw
