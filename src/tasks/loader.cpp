/*
 * Runs the truck's mission as a chain of tweens and timed routines, each starting the next.
 * Touching the destination leads to arrive and, in level 1, to WaitToMobileCrane. The Unload
 * button runs UnloadLoader, WaitToEmpty and closeBody in turn, and in level 1 SwitchToExcvator
 * follows. The remaining routines stand outside this chain and start through their own ops.
 * Hand-offs other than the mobile crane's end by switching off the truck's own node.
 */
#include "tasks/loader.h"

#include "flow/mission_reports.h"
#include "flow/node_switch.h"
#include "tasks/calls.h"
#include "tasks/scene_ops.h"

namespace gw {

namespace {
// The door poses differ only in their Z angle, 113 degrees open and 0 closed.
const Vec3 kDoorOpen{0, -90.00001f, 113};
const Vec3 kDoorClosed{0, -90.00001f, 0};
const Vec3 kBodyTipped{-48.523f, 0, 0};
const Vec3 kBodyDown{0, 0, 0};
constexpr float kTipSeconds = 3;
constexpr float kBrakeDrag = 200;
} // namespace

void Loader::start() {
    if (tasks::levelOne() == 1) setActive(level1Pillars, true);
}

void Loader::onTriggerEnter(Node& other) {
    if (other.tag() == "Destination") arrive(other);
}

void Loader::arrive(Node& marker) {
    engine().destroy(marker);
    // The high drag brakes the truck in every level; the report and hand-off below are for level 1
    // only.
    if (auto* body = node().get<Body>()) body->setDrag(kBrakeDrag);
    if (tasks::levelOne() != 1) return;
    mission::reportProgress(engine(), 100);
    startRoutine(WaitToMobileCrane());
}

// At normal game speed tipping takes 3 s, the hold 1.5 s, closing 3 s and the level 1 hand-off
// waits 2.5 s, so the excavator takes over 10 s after the button.
void Loader::UnloadLoader() {
    if (Node* door = trailerDoor.get()) engine().tweens().rotateLocal(*door, kDoorOpen, kTipSeconds);
    Node* body = trailer.get();
    // Without a body to tip there is no tween to end, so the closing and the hand-off do not
    // start.
    if (!body) return;
    // The body tips on unscaled time, so it finishes even while the game is paused.
    Ref<Loader> self(this);
    engine().tweens().rotateLocal(*body, kBodyTipped, kTipSeconds).setUnscaled().onComplete([self] {
        if (Loader* l = self.get()) l->startRoutine(l->WaitToEmpty());
    });
}

Routine Loader::WaitToEmpty() {
    co_await wait(1.5);
    closeBody();
}

void Loader::closeBody() {
    if (Node* door = trailerDoor.get()) engine().tweens().rotateLocal(*door, kDoorClosed, kTipSeconds);
    Node* body = trailer.get();
    if (!body) return;
    Ref<Loader> self(this);
    engine().tweens().rotateLocal(*body, kBodyDown, kTipSeconds).onComplete([self] {
        Loader* l = self.get();
        if (l && tasks::levelOne() == 1) l->startRoutine(l->SwitchToExcvator());
    });
}

// The truck's node stays active here, so unloading can still follow.
Routine Loader::WaitToMobileCrane() {
    co_await wait(1.5);
    tasks::setPlayerControl(mobileCrane.get(), true);
    tasks::setCameraAnchor(engine(), mobileCrane.get());
    setActive(activatedObjects, true);
    setActive(level1Pillars, false);
    setActive(mobileCraneControls, true);
}

Routine Loader::SwitchToExcvator() {
    co_await wait(2.5);
    tasks::setCameraAnchor(engine(), excvator.get());
    setActive(excvatorControls, true);
    tasks::setPlayerControl(&node(), false);
    tasks::setPlayerControl(excvator.get(), true);
    // Comes last, after the excavator has the camera, panel and player control.
    node().setActive(false);
}

Routine Loader::SwitchToForklifter() {
    engine().log().write("Switch now");
    co_await wait(2.5);
    Node* lifter = forkLifter.get();
    tasks::setCameraAnchor(engine(), lifter);
    tasks::setPlayerControl(lifter, true);
    // With no lifter the truck is still switched off below.
    if (lifter) {
        if (Node* first = lifter->child(0)) first->setActive(true);
    }
    node().setActive(false);
}

Routine Loader::SwitchToMobileTowerCrane() {
    co_await wait(1.5);
    setActive(towerCraneControls, true);
    node().setActive(false);
}

Routine Loader::WaitTocomplete() {
    co_await wait(90);
    calls::levelCompleteFoundByType(engine());
}

void registerLoader(Registry& r) {
    r.add<Loader>("Loader")
        .field("trailer", &Loader::trailer)
        .field("trailerDoor", &Loader::trailerDoor)
        .field("level1Pillars", &Loader::level1Pillars)
        .field("mobileCrane", &Loader::mobileCrane)
        .field("activatedObjects", &Loader::activatedObjects)
        .field("mobileCraneControls", &Loader::mobileCraneControls)
        .field("towerCraneControls", &Loader::towerCraneControls)
        .field("forkLifter", &Loader::forkLifter)
        .field("excvator", &Loader::excvator)
        .field("excvatorControls", &Loader::excvatorControls)
        .op("UnloadLoader", &Loader::UnloadLoader)
        .op("SwitchToForklifter", &Loader::startSwitchToForklifter)
        .op("SwitchToMobileTowerCrane", &Loader::startSwitchToMobileTowerCrane)
        .op("WaitTocomplete", &Loader::startWaitTocomplete);
}

} // namespace gw
