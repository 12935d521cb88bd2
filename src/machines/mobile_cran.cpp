/*
 * Turns the held-button states into crane motion once per physics step and leaves the exhaust
 * smoke to the per-frame update. The button handlers only store -1, 0 or +1; fixedUpdate reads
 * them after the fall check and the placing of rope and hook, in the order slew, boom, hoist. Boom
 * and rope lengths live in yAxis and yAxis1 and the node scales are written from them, so a scale
 * set elsewhere is overwritten at the next length change.
 */
#include "machines/mobile_cran.h"

#include <limits>
#include <string>

#include "flow/game_manager.h"
#include "flow/node_switch.h"
#include "flow/preferences.h"
#include "machines/joints.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_components.h"

namespace gw {

namespace {
constexpr float kFallDepth = -114.59f;          // world y at or below which the crane is lost
constexpr float kSlewStep = 0.4f;               // degrees per physics step
constexpr float kBoomStep = 0.05f;              // boom extension per physics step
constexpr float kBoomRetracted = 0.3210275f;    // the boom never shortens below its start
constexpr float kRopeStep = 0.01f;              // rope length per physics step
// Both rope bounds are tested before a step, so the rope stops just past them. From the default
// length 0.3766888, holding Up takes 28 steps and ends near 0.0967, and holding Down takes 66
// steps and ends near 1.0367.
constexpr float kRopeShortest = 0.1f;
constexpr float kRopeLongest = 1.033676f;
constexpr int kMagnetLevel = 3;


void gameOver(Engine& engine) {
    if (GameManager* gm = engine.findScript<GameManager>()) gm->GameOver();
}
} // namespace

Vehicle* MobileCran::vehicle() const { return node().get<Vehicle>(); }

void MobileCran::start() {
    randomNumber = engine().random().range(0, 4);
    engine().log().write("Random Number: " + std::to_string(randomNumber));
    if (randomNumber == 3) setActive(rainParitcles, true);
    if (Preferences::Instance().Level() == kMagnetLevel) {
        setActive(hook, false);
        setActive(magnet, true);
    }
}

void MobileCran::update() {
    Vehicle* v = vehicle();
    // A negative throttle counts too, since the test is for not 0; without a vehicle on this node
    // the smoke is switched off.
    setActive(SilencerParticles, v && v->throttle != 0);
}

void MobileCran::onTriggerEnter(Node& other) {
    if (other.name() == "Destroyer") gameOver(engine());
}

void MobileCran::fixedUpdate() {
    checkFall();
    // Runs before the joints move, so whatever this step does to the anchors reaches the rope and
    // hook in the next step.
    followAnchors();
    slew();
    if (!telescope()) return;
    hoist();
}

void MobileCran::checkFall() {
    if (node().position().y <= kFallDepth) gameOver(engine());
}

void MobileCran::followAnchors() {
    if (Node* r = rope.get()) if (Node* p = position.get()) r->setPosition(p->position());
    if (Node* h = hookParent.get()) if (Node* p = hookPosition.get()) h->setPosition(p->position());
}

void MobileCran::slew() {
    // With maxBody at 90, a wrapped angle of 89.8 still turns to 90.2 and the next step is
    // refused; angle holds the reading from before the turn.
    joints::stepJoint(body.get(), joints::Axis::Y, StateBody, kSlewStep, minBody, maxBody, angle);
}

bool MobileCran::telescope() {
    // The infinite bound is never reached, so extension has no upper limit and its result can be
    // dropped, while the retract branch has to return its own.
    if (StateLBow == 1) joints::changeLength(cranRod.get(), yAxis, kBoomStep, std::numeric_limits<float>::infinity());
    else if (StateLBow == -1) return joints::changeLength(cranRod.get(), yAxis, -kBoomStep, kBoomRetracted) == joints::LengthStep::Moved;
    return true;
}

void MobileCran::hoist() {
    if (DownUpStat == -1) {
        joints::changeLength(rope.get(), yAxis1, -kRopeStep, kRopeShortest);
    } else if (DownUpStat == 1) {
        if (stopMove) {
            // While stopMove is set, a held Down leaves the rope alone and starts the routine that
            // clears the flag 2 seconds later; raising the rope ignores the flag.
            startRoutine(WaitToTrue());
            return;
        }
        joints::changeLength(rope.get(), yAxis1, kRopeStep, kRopeLongest);
    }
}

Routine MobileCran::WaitToTrue() {
    co_await wait(2);
    stopMove = false;
}

void registerMobileCran(Registry& r) {
    r.add<MobileCran>("MobileCran")
        .field("body", &MobileCran::body)
        .field("minBody", &MobileCran::minBody)
        .field("maxBody", &MobileCran::maxBody)
        .field("StateBody", &MobileCran::StateBody)
        .field("StateLBow", &MobileCran::StateLBow)
        .field("DownUpStat", &MobileCran::DownUpStat)
        .field("cranRod", &MobileCran::cranRod)
        .field("rope", &MobileCran::rope)
        .field("hookParent", &MobileCran::hookParent)
        .field("hook", &MobileCran::hook)
        .field("magnet", &MobileCran::magnet)
        .field("position", &MobileCran::position)
        .field("rainParitcles", &MobileCran::rainParitcles)
        .field("hookPosition", &MobileCran::hookPosition)
        .field("stopMove", &MobileCran::stopMove)
        .field("angle", &MobileCran::angle)
        .field("yAxis", &MobileCran::yAxis)
        .field("yAxis1", &MobileCran::yAxis1)
        .field("randomNumber", &MobileCran::randomNumber)
        .field("SilencerParticles", &MobileCran::SilencerParticles)
        .op("DownPointerDown", &MobileCran::DownPointerDown)
        .op("DownPointerUp", &MobileCran::DownPointerUp)
        .op("UpPointerDown", &MobileCran::UpPointerDown)
        .op("UpPointerUp", &MobileCran::UpPointerUp)
        .op("LeftPointerDown", &MobileCran::LeftPointerDown)
        .op("LeftPointerUp", &MobileCran::LeftPointerUp)
        .op("RightPointerDown", &MobileCran::RightPointerDown)
        .op("RightPointerUp", &MobileCran::RightPointerUp)
        .op("ExtendPointerDown", &MobileCran::ExtendPointerDown)
        .op("ExtendPointerUp", &MobileCran::ExtendPointerUp)
        .op("RetractPointerDown", &MobileCran::RetractPointerDown)
        .op("RetractPointerUp", &MobileCran::RetractPointerUp);
}

} // namespace gw
