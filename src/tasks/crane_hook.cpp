/*
 * Carries loads from pick-up to slot through trigger contacts, with picked deciding which tag
 * counts. pick hangs the load on the hook, and setDown moves it to the slot numbered count and
 * reports progress. On a normal set-down pickAble outlives picked by the one-second settling turn.
 */
#include "tasks/crane_hook.h"

#include "flow/mission_reports.h"
#include "platform/core/engine.h"
#include "tasks/calls.h"

namespace gw {

namespace {
constexpr int kLoadsToComplete = 4;
const Vec3 kLoadBelowHook{0, -0.5f, 0};
} // namespace

void CraneHook::onTriggerEnter(Node& other) {
    if (other.tag() == "PickAble" && !picked) pick(other);
    if (other.tag() == "position1" && picked) setDown(other);
}

void CraneHook::pick(Node& load) {
    picked = true;
    pickAble = NodeRef(&load);
    load.setParent(&node(), true);
    // Without the tag the load is not picked up again after its set-down.
    load.setTag("Untagged");
    engine().tweens().moveLocal(load, kLoadBelowHook, 1);
    engine().tweens().rotateLocal(load, {0, 0, 0}, 1);
}

void CraneHook::setDown(Node& place) {
    picked = false;
    Node* load = pickAble.get();
    // The slot is looked up before count goes up: the fourth load takes child 3, then count
    // becomes 4 and the level completes.
    Node* slot = place.child(count);   // warns when the place has no slot `count`
    if (load && slot) load->setParent(slot, true);
    ++count;
    if (count >= kLoadsToComplete) calls::levelCompleteByInstance();
    mission::updateMission(engine(), static_cast<float>(count));
    if (!load || !slot) {
        pickAble.reset();
        return;
    }
    // Settle exactly on the slot.
    Ref<CraneHook> self(this);
    engine().tweens().moveLocal(*load, {0, 0, 0}, 1);
    engine().tweens().rotateLocal(*load, {0, 0, 0}, 1).onComplete([self] {
        if (CraneHook* h = self.get()) h->pickAble.reset();
    });
}

void registerCraneHook(Registry& r) {
    r.add<CraneHook>("CraneHook")
        .field("pickAble", &CraneHook::pickAble)
        .field("picked", &CraneHook::picked)
        .field("count", &CraneHook::count);
}

} // namespace gw
