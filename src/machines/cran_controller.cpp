/*
 * Runs a crane once per physics step from two control axes and a hoist state set by button
 * handlers. fixedUpdate reads the axes into joint states first, sounds the motor, moves the
 * anchored nodes, and then steps slew, trolley and hoist in that order. Two early exits shape the
 * step: stop ends it after the sound, and a trolley pushed against a bound ends it before the
 * hoist.
 */
#include "machines/cran_controller.h"

#include "flow/node_switch.h"
#include "machines/joints.h"
#include "platform/core/engine.h"

namespace gw {

namespace {
constexpr float kSlewStep = 0.4f;        // degrees per physics step
constexpr float kTrolleySpeed = 5.f;     // units per second of game time
constexpr float kTrolleyNear = 4.f;      // bounds of the trolley's local z
constexpr float kTrolleyFar = 55.86f;
constexpr float kRopeStep = 0.05f;       // rope length per physics step
constexpr float kRopeShortest = 0.1f;
constexpr float kRopeLongest = 10.f;
} // namespace

void CranController::start() {
    setActive(controls, true);
}

void CranController::fixedUpdate() {
    readJointStates();
    soundMotor();
    if (stop) return;
    followAnchors();
    slew();
    if (!runTrolley()) return;
    hoist();
}

void CranController::readJointStates() {
    StateRotatPart = joints::stateByRounding(engine().axis("cranelr"));
    StateScroll = joints::stateByRounding(engine().axis("craneUD"));
}

void CranController::soundMotor() {
    if (AudioSource* a = audioSource.get()) a->setEnabled(StateRotatPart != 0 || StateScroll != 0 || DownUpStat != 0);
}

// The nodes are placed before this step's slew, trolley and hoist, so any movement those give the
// two points reaches hook and base1 on the next step.
void CranController::followAnchors() {
    if (Node* h = hook.get()) if (Node* p = hookPosition.get()) h->setPosition(p->position());
    if (Node* b = base1.get()) if (Node* p = basePoint.get()) b->setPosition(p->position());
}

void CranController::slew() {
    joints::stepJoint(rotatPart.get(), joints::Axis::Y, StateRotatPart, kSlewStep, minRotatePart, maxRotatePart, angle);
}

// The bounds are tested on local z before the move, so the last move may pass a bound by less than
// its own length: with a 0.02 s step that is 5 * 0.02 = 0.1 units. At a bound only the state
// leading outward is refused.
bool CranController::runTrolley() {
    Node* trolley = scrollPart.get();
    if (!trolley || StateScroll == 0) return true;
    float z = trolley->localPosition().z;
    if (StateScroll == -1 && z <= kTrolleyNear) return false;
    if (StateScroll == 1 && z >= kTrolleyFar) return false;
    float distance = StateScroll * kTrolleySpeed * engine().fixedDeltaTime();
    trolley->setPosition(trolley->position() + trolley->forward() * distance);
    return true;
}

// State +1 subtracts 0.05 from yAxis until it is at or below 0.1, and -1 adds 0.05 until it
// reaches 10; from the default 9 that takes about 20 steps.
void CranController::hoist() {
    if (DownUpStat == 1) joints::changeLength(rope.get(), yAxis, -kRopeStep, kRopeShortest);
    else if (DownUpStat == -1) joints::changeLength(rope.get(), yAxis, kRopeStep, kRopeLongest);
}

Routine CranController::WaitToTrue() {
    co_await wait(2);
    stop = false;
}

void registerCranController(Registry& r) {
    r.add<CranController>("CranController")
        .field("rotatPart", &CranController::rotatPart)
        .field("scrollPart", &CranController::scrollPart)
        .field("minRotatePart", &CranController::minRotatePart)
        .field("maxRotatePart", &CranController::maxRotatePart)
        .field("StateRotatPart", &CranController::StateRotatPart)
        .field("StateScroll", &CranController::StateScroll)
        .field("controls", &CranController::controls)
        .field("rope", &CranController::rope)
        .field("hook", &CranController::hook)
        .field("hookPosition", &CranController::hookPosition)
        .field("audioSource", &CranController::audioSource)
        .field("base1", &CranController::base1)
        .field("basePoint", &CranController::basePoint)
        .field("angle", &CranController::angle)
        .field("stop", &CranController::stop)
        .field("yAxis", &CranController::yAxis)
        .field("DownUpStat", &CranController::DownUpStat)
        .op("DownPointerDown", &CranController::DownPointerDown)
        .op("DownPointerUp", &CranController::DownPointerUp)
        .op("UpPointerDown", &CranController::UpPointerDown)
        .op("UpPointerUp", &CranController::UpPointerUp);
}

} // namespace gw
