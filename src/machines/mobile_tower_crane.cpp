/*
 * Works four joint states, written from outside, into motion on each physics step unless stop is
 * set. Hook and rope are posed first and the joints move after, so a joint's motion reaches the
 * hook through followPoint one step later. Slew, luffing and rope length go through the joints
 * helpers, while the telescope shifts its two sections directly in world space.
 */
#include "machines/mobile_tower_crane.h"

#include "flow/game_manager.h"
#include "flow/node_switch.h"
#include "machines/joints.h"
#include "platform/core/engine.h"

namespace gw {

namespace {
constexpr float kSlewStep = 0.4f;                 // degrees per physics step
constexpr float kLuffStep = 0.3f;
constexpr float kRetracted = -0.08088288f;        // extendPart1's local x when fully retracted
constexpr float kExtended = 0.f;                  // ... and when fully extended
constexpr float kRopeStep = 0.0001f;              // rope length per physics step
constexpr float kRopeShortest = 0.005611429f;
constexpr float kRopeLongest = 0.01652665f;

// Moves a node along one of its own axes by `distance` world units.
void moveAlongOwn(Node* n, Vec3 axis, float distance) {
    if (n) n->setPosition(n->position() + n->rotation() * axis * distance);
}
} // namespace

void MobileTowerCrane::start() {
    setActive(operatingControls, true);
}

void MobileTowerCrane::onTriggerEnter(Node& other) {
    if (other.name() != "Destroyer") return;
    if (GameManager* gm = engine().findScript<GameManager>()) gm->GameOver();
}

void MobileTowerCrane::fixedUpdate() {
    if (stop) return;
    followRopeEnd();
    keepRopeUpright();
    soundMotor();
    slewAndLuff();
    telescope();
    hoist();
}

void MobileTowerCrane::followRopeEnd() {
    Node* h = hook.get();
    Node* p = followPoint.get();
    if (!h || !p) return;
    h->setPosition(p->position());
    h->setRotation(p->rotation());
}

// The rope's world rotation becomes (0, y, 0, 0) normalised: a half turn about the vertical
// when its y component is not 0, no rotation when it is.
void MobileTowerCrane::keepRopeUpright() {
    Node* r = rope.get();
    if (!r) return;
    Quat upright(1.f, 0.f, 0.f, 0.f);
    // Normalising (0, y, 0, 0) leaves y at -1 or +1, and both signs stand for the same half turn,
    // so 1 serves for either. With y at 0 there is nothing to normalise and the identity is kept.
    if (r->rotation().y != 0.f) {
        upright.w = 0.f;
        upright.y = 1.f;
    }
    r->setRotation(upright);
}

void MobileTowerCrane::soundMotor() {
    // Goes by the requested states, not by actual movement, so the motor is also heard while a
    // joint is held against its limit.
    bool moving = StateBody != 0 || StateLBow != 0 || StateExtexShrink != 0 || DownUpStat != 0;
    if (AudioSource* a = audioSource.get()) a->setEnabled(moving);
}

void MobileTowerCrane::slewAndLuff() {
    joints::stepJoint(body.get(), joints::Axis::Y, StateBody, kSlewStep, minBody, maxBody, angle);
    // Shares angle with the slew above and runs second, so after the step angle holds the luffing
    // reading whenever the boom node exists.
    joints::stepJoint(lBow.get(), joints::Axis::Z, StateLBow, kLuffStep, minLBow, maxLBow, angle);
}

void MobileTowerCrane::telescope() {
    Node* first = extendPart1.get();
    if (!first) return;
    float step = engine().fixedDeltaTime();
    float x = first->localPosition().x;
    // The range is read on extendPart1's local x, but each section moves along its own z, so the
    // limits work only while the section is mounted so that its own -z raises that x. Both
    // sections follow this one test; extendPart2 has no limit of its own.
    if (StateExtexShrink == 1 && x < kExtended) {
        moveAlongOwn(first, Vec3(0, 0, -1), step);
        moveAlongOwn(extendPart2.get(), Vec3(0, 0, -1), step);
    } else if (StateExtexShrink == -1 && x > kRetracted) {
        moveAlongOwn(extendPart2.get(), Vec3(0, 0, 1), step);
        moveAlongOwn(first, Vec3(0, 0, 1), step);
    }
}

void MobileTowerCrane::hoist() {
    // Here +1 shortens the rope and -1 lengthens it, the reverse of MobileCran's hoist. The
    // default length equals the shortest bound, so shortening is refused at first; paying out from
    // there takes 110 steps and ends near 0.0166.
    if (DownUpStat == 1) joints::changeLength(rope.get(), yAxis, -kRopeStep, kRopeShortest);
    else if (DownUpStat == -1) joints::changeLength(rope.get(), yAxis, kRopeStep, kRopeLongest);
}

void registerMobileTowerCrane(Registry& r) {
    r.add<MobileTowerCrane>("MobileTowerCrane")
        .field("body", &MobileTowerCrane::body)
        .field("lBow", &MobileTowerCrane::lBow)
        .field("minBody", &MobileTowerCrane::minBody)
        .field("maxBody", &MobileTowerCrane::maxBody)
        .field("minLBow", &MobileTowerCrane::minLBow)
        .field("maxLBow", &MobileTowerCrane::maxLBow)
        .field("StateBody", &MobileTowerCrane::StateBody)
        .field("StateLBow", &MobileTowerCrane::StateLBow)
        .field("StateExtexShrink", &MobileTowerCrane::StateExtexShrink)
        .field("DownUpStat", &MobileTowerCrane::DownUpStat)
        .field("audioSource", &MobileTowerCrane::audioSource)
        .field("operatingControls", &MobileTowerCrane::operatingControls)
        .field("extendPart1", &MobileTowerCrane::extendPart1)
        .field("extendPart2", &MobileTowerCrane::extendPart2)
        .field("rope", &MobileTowerCrane::rope)
        .field("hook", &MobileTowerCrane::hook)
        .field("followPoint", &MobileTowerCrane::followPoint)
        .field("stop", &MobileTowerCrane::stop)
        .field("angle", &MobileTowerCrane::angle)
        .field("yAxis", &MobileTowerCrane::yAxis);
}

} // namespace gw
