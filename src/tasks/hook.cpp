/*
 * Turns trigger contacts into demolition, gripping and set-down, and ends the level through
 * lvlComplete. isPick gates the stay contacts: grip needs it false and sets it, setDown needs it
 * true and clears it. Pieces and logs raise the same count, which setDown also uses as the slot
 * index. The excavator's controller is looked up by type name at each use; without it the jaws and
 * hand state are left alone while logs still move.
 */
#include "tasks/hook.h"

#include "flow/mission_reports.h"
#include "flow/node_switch.h"
#include "platform/core/components.h"
#include "platform/ui/authored_tweens.h"
#include "tasks/calls.h"
#include "tasks/scene_ops.h"

namespace gw {

namespace {
constexpr int kPiecesToDemolish = 35;
constexpr int kLogsToPlace = 3;
constexpr int kLoadsLeavingPlace = 4;
const Vec3 kLogInGrapple{0, -0.91f, -0.41f};
const Vec3 kLogTurnInGrapple{-82.12501f, -142.407f, -29.232f};
const Vec3 kLogOnSlot{90, 0, 0};
} // namespace

Component* Hook::excavatorControl() const {
    Node* n = excavator.get();
    return n ? n->componentOfType("ExcavatorControl") : nullptr;
}

void Hook::onTriggerEnter(Node& other) {
    if (other.tag() == "destroy1") demolish(other);
    mission::updateMission(engine(), 1);
}

void Hook::demolish(Node& piece) {
    setActive(PARTICLE, true);
    engine().destroy(piece);
    ++count;
    engine().log().write(std::to_string(count));
    // Each piece from the 36th on starts the routine again; called makes those repeats end at
    // once.
    if (count >= kPiecesToDemolish) startRoutine(lvlComplete());
}

void Hook::onTriggerStay(Node& other) {
    if (other.tag() == "wood" && !isPick) grip(other);
    if (other.tag() == "position1" && isPick) setDown(other);
    mission::updateMission(engine(), 1);
}

void Hook::grip(Node& log) {
    TweenManager& tweens = engine().tweens();
    // A tween still running on the log would keep moving it while it hangs in the grapple.
    if (log.get<TweenAnimation>()) tweens.kill(log);
    if (Component* ex = excavatorControl()) calls::writeField(*ex, "StateHand", -1);
    placingObject = NodeRef(&log);
    // Once untagged, the log is not gripped again when isPick turns false at the set-down.
    log.setTag("Untagged");
    log.setParent(&node(), true);
    isPick = true;
    tweens.moveLocal(log, kLogInGrapple, 0);
    tweens.rotateLocal(log, kLogTurnInGrapple, 1);
    turnJaws(-5, 5);
    setActive(dropPos, true);
}

void Hook::setDown(Node& place) {
    if (Component* ex = excavatorControl()) calls::writeField(*ex, "StateHand", 1);
    if (Node* log = placingObject.get()) {
        // The log leaves the hook first, since the tweens below aim at a world position and
        // rotation.
        log->detach();
        if (Node* slot = place.child(count)) {   // warns when the place has no slot `count`
            engine().tweens().move(*log, slot->position(), 1);
            engine().tweens().rotate(*log, kLogOnSlot, 1);
        }
    }
    isPick = false;
    turnJaws(50, -50);
    ++count;
    // The third log takes child 2 and raises count to 3, which starts the completion.
    if (count >= kLogsToPlace) startRoutine(lvlComplete());
}

void Hook::turnJaws(float left, float right) {
    Component* ex = excavatorControl();
    if (!ex) return;
    if (Node* jaw = calls::readNodeField(*ex, "grappleleft")) engine().tweens().rotateLocal(*jaw, {0, 0, left}, 0.5f);
    if (Node* jaw = calls::readNodeField(*ex, "grappleright")) engine().tweens().rotateLocal(*jaw, {0, 0, right}, 0.5f);
}

void Hook::onTriggerExit(Node& other) {
    // In level 7 the effect stops when any node leaves the trigger, whatever its tag.
    if (tasks::levelOne() == 7) setActive(PARTICLE, false);
    if (other.tag() != "position1") return;
    Component* ex = excavatorControl();
    // A controller without a picked field reads as null, which differs from true, so the report
    // still goes out.
    if (!ex || calls::readField(*ex, "picked") == Json(true)) return;
    if (count >= kLoadsLeavingPlace) startRoutine(lvlComplete());
    mission::updateMission(engine(), static_cast<float>(count));
}

Routine Hook::lvlComplete() {
    if (called) co_return;
    // Set before the wait, so a second start during the 0.1 s ends at the check above.
    called = true;
    co_await wait(0.1);
    calls::levelCompleteFoundByType(engine());
}

void Hook::LoadFront() {
    TweenManager& tweens = engine().tweens();
    for (const NodeRef* corner : {&topleft, &topright, &bottomleft, &bottomright})
        if (Node* n = corner->get()) tweens.rotateLocal(*n, {0, 0, 0}, 2);
    Node* c = cutter.get();
    if (!c) return;
    // Copied by value because the callback runs two seconds later and uses no member of the hook.
    NodeRef machine = excavatormachine, trunk = tree;
    Engine* eng = &engine();
    tweens.rotateLocal(*c, {-90, 0, 90}, 2).onComplete([machine, trunk, eng] {
        if (Node* m = machine.get())
            if (auto* body = m->get<Body>()) body->setFreeze({});
        if (Node* t = trunk.get()) eng->tweens().rotateLocal(*t, {0, 0, 0}, 0);
    });
}

void registerHook(Registry& r) {
    r.add<Hook>("Hook")
        .field("isPick", &Hook::isPick)
        .field("placingObject", &Hook::placingObject)
        .field("tree", &Hook::tree)
        .field("excavatormachine", &Hook::excavatormachine)
        .field("cutter", &Hook::cutter)
        .field("excavator", &Hook::excavator)
        .field("dropPos", &Hook::dropPos)
        .field("topleft", &Hook::topleft)
        .field("topright", &Hook::topright)
        .field("bottomleft", &Hook::bottomleft)
        .field("bottomright", &Hook::bottomright)
        .field("count", &Hook::count)
        .field("PARTICLE", &Hook::PARTICLE)
        .field("called", &Hook::called)
        .op("LoadFront", &Hook::LoadFront);
}

} // namespace gw
