/*
 * Drives a digging machine's joints from four control axes and tracks one carried load at a time
 * up to level completion. In each physics step the axes become joint states before the joints and
 * then the tool move. The tool's angle sets pickNow and dropNow, trigger contacts use pickNow to
 * take a load and set throwNow, and DropObject delivers once dropNow, throwNow and picked are all
 * true. The joints share the field angle, so it must be read right after the step it belongs to.
 */
#include "machines/excavator_control.h"

#include <string>

#include "flow/game_manager.h"
#include "flow/mission_reports.h"
#include "flow/node_switch.h"
#include "flow/preferences.h"
#include "machines/joints.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_components.h"

namespace gw {

Ref<ExcavatorControl> ExcavatorControl::Instance;

namespace {

constexpr float kFallDepth = -114.59f;    // world y at or below which the machine is lost
constexpr float kBodyStep = 0.8f;         // degrees per physics step
constexpr float kLBowStep = 0.6f;
constexpr float kArmStep = 0.4f;
constexpr float kToolStep = 2.0f;
constexpr float kDigAngle = -40.f;        // bucket opened below this: digging attitude
constexpr float kDumpAngle = 20.f;        // bucket curled above this: dumping attitude
constexpr int kWaterLevel = 10;


bool activeInTree(const NodeRef& n) {
    Node* node = n.get();
    return node && node->activeInTree();
}

} // namespace

Vehicle* ExcavatorControl::vehicle() const { return node().get<Vehicle>(); }

void ExcavatorControl::start() {
    Instance = Ref<ExcavatorControl>(this);
    if (Preferences::Instance().Level() == kWaterLevel) maxLBow = 50;
}

void ExcavatorControl::update() { scrollTracks(); }

// The offset is worked out afresh from engine time, not summed up: with moveSpeed 2 at time 3 s it
// is 3 * 2 * 5 = 30. Below speed 1 both belts keep their last offset.
void ExcavatorControl::scrollTracks() {
    Vehicle* v = vehicle();
    if (!v || v->speed() < 1) return;
    Vec2 offset(0.f, static_cast<float>(engine().time()) * moveSpeed * 5.f);
    if (MeshRenderer* r = chainRigh.get()) r->textureOffset = offset;
    if (MeshRenderer* r = chainLeft.get()) r->textureOffset = offset;
}

void ExcavatorControl::fixedUpdate() {
    showExhaust();
    readJointStates();
    checkFall();
    moveJoints();
    moveTool();
}

void ExcavatorControl::showExhaust() {
    Vehicle* v = vehicle();
    setActive(silencerParticles, v && v->throttle != 0);
}

void ExcavatorControl::readJointStates() {
    StateBody = joints::stateByRounding(engine().axis("execBody"));
    StateLBow = joints::stateByRounding(engine().axis("execLBow"));
    StateArm = joints::stateByRounding(engine().axis("execArm"));
    StateHand = joints::stateByRounding(engine().axis("execHand"));
}

void ExcavatorControl::checkFall() {
    if (node().position().y > kFallDepth) return;
    if (GameManager* gm = engine().findScript<GameManager>()) gm->GameOver();
}

void ExcavatorControl::moveJoints() {
    using joints::Axis;
    joints::stepJoint(body.get(), Axis::Y, StateBody, kBodyStep, minBody, maxBody, angle);
    joints::stepJoint(lBow.get(), Axis::X, StateLBow, kLBowStep, minLBow, maxLBow, angle);
    joints::stepJoint(arm.get(), Axis::X, StateArm, kArmStep, minArm, maxArm, angle);
}

void ExcavatorControl::moveTool() {
    if (StateHand == -1) openTool();
    else if (StateHand == 1) curlTool();
}

// State -1: bucket and scoop open toward digging attitude; the grapple opens its jaws.
void ExcavatorControl::openTool() {
    // Returns whether the tool is active, not whether it moved, so a tool resting at its limit
    // still counts as the one in use.
    auto open = [this](const NodeRef& tool) {
        if (!activeInTree(tool)) return false;
        bool stepped = joints::stepJoint(tool.get(), joints::Axis::X, -1, kToolStep, minHand, maxHand, angle);
        // angle was read before the step, so the flags follow one step late: at -39 the tool goes
        // to -41 and nothing changes, then the next step reads -41 and sets pickNow. That step
        // must still be possible, so minHand has to lie far enough below -40.
        if (stepped && angle < kDigAngle) {
            pickNow = true;
            dropNow = false;
        }
        return true;
    };
    // The bucket's result is dropped, so an active bucket does not keep the grapple from moving;
    // an active water scoop does.
    open(hand);
    if (open(waterhand)) return;
    if (!activeInTree(grapple) || !grappleleft) return;
    grappleleftAngle = joints::wrappedAngle(*grappleleft, joints::Axis::Z);
    // Only the left jaw is measured; the right one gets the opposite turn and has no limit test of
    // its own.
    if (grappleleftAngle < maxGrapple) {
        joints::addToAngle(*grappleleft, joints::Axis::Z, kToolStep);
        if (Node* right = grappleright.get()) joints::addToAngle(*right, joints::Axis::Z, -kToolStep);
    }
    // The window is 10 degrees wide and a step is 2, so a jaw opening through it cannot skip it.
    if (grappleleftAngle >= 45 && grappleleftAngle <= 55) pickNow = false;
}

// State +1: bucket and scoop curl toward dumping attitude; the grapple closes its jaws.
void ExcavatorControl::curlTool() {
    auto curl = [this](const NodeRef& tool) {
        if (!activeInTree(tool)) return false;
        bool stepped = joints::stepJoint(tool.get(), joints::Axis::X, 1, kToolStep, minHand, maxHand, angle);
        // Between -40 and 20 neither flag changes, so the last attitude reached stays in force
        // while the tool swings between. DropObject is tried here on each step taken beyond 20 as
        // well as on contact, since either the curl or the drop zone may come last.
        if (stepped && angle > kDumpAngle) {
            pickNow = false;
            dropNow = true;
            DropObject();
        }
        return true;
    };
    curl(hand);
    if (curl(waterhand)) return;
    if (!activeInTree(grapple) || !grappleleft) return;
    grappleleftAngle = joints::wrappedAngle(*grappleleft, joints::Axis::Z);
    if (grappleleftAngle > minGrapple) {
        joints::addToAngle(*grappleleft, joints::Axis::Z, -kToolStep);
        if (Node* right = grappleright.get()) joints::addToAngle(*right, joints::Axis::Z, kToolStep);
    }
    // Closing sets pickNow for the grapple, the reverse of the bucket, where opening sets it.
    if (grappleleftAngle >= -10 && grappleleftAngle <= 0) pickNow = true;
}

void ExcavatorControl::onTriggerStay(Node& other) {
    if (other.name() == "Thrower") {
        throwNow = true;
        DropObject();
    }
    if (!pickNow) return;
    if (other.tag() == "waterr" && !picked) takeWater(other);
    if (other.tag() == "PickAble" && !picked) takeSand(other);
}

void ExcavatorControl::onTriggerExit(Node& other) {
    if (other.name() == "Thrower") throwNow = false;
}

// picked is set at once, so further contacts take nothing until the load is delivered. On level 10
// each scoop lowers the water's y scale by 1: a scale of 4 goes to 3, 2 and 1, and the fourth
// scoop, taken with count at 3, brings it to 0. On other levels the water keeps its size.
void ExcavatorControl::takeWater(Node& water) {
    if (Preferences::Instance().Level() == kWaterLevel) {
        TweenManager& tweens = engine().tweens();
        tweens.scaleY(water, water.localScale().y - 1, 2);
        picked = true;
        if (count == 3) {
            // The later tween on the same value decides its end: the last scoop empties the water.
            NodeRef ref(&water);
            Engine* eng = &engine();
            tweens.scaleY(water, 0, 2).onComplete([ref, eng] {
                if (Node* n = ref.get()) eng->tweens().scaleX(*n, 0, 0);
            });
        }
    } else {
        picked = true;
    }
    setActive(waterInhand, true);
    setActive(waterParticles, false);
}

// The piece itself is destroyed and sandInhand shows the load from here on, so nothing below may
// use the node.
void ExcavatorControl::takeSand(Node& sand) {
    engine().destroy(sand);
    setActive(sandInhand, true);
    picked = true;
    setActive(sandParticles, false);
}

void ExcavatorControl::DropObject() {
    if (!dropNow || !throwNow || !picked) return;
    // Clearing picked before anything else makes a load count once, although curlTool and
    // onTriggerStay both call this repeatedly.
    picked = false;
    setActive(sandInhand, false);
    setActive(sandParticles, true);
    ++count;
    engine().log().write(std::to_string(count));
    if (Node* heap = sandInTruck.get()) engine().tweens().scaleY(*heap, heap->localScale().y + 0.03f, 1);
    if (count > 3) startRoutine(lvlComplete());
    mission::updateMission(engine(), static_cast<float>(count));
}

Routine ExcavatorControl::lvlComplete() {
    // The short wait lets the DropObject call that started this routine report the new count
    // before LevelComplete is called.
    co_await wait(0.1);
    engine().log().write(" this the complete");
    if (GameManager* gm = engine().findScript<GameManager>()) gm->LevelComplete();
}

void registerExcavatorControl(Registry& r) {
    r.add<ExcavatorControl>("ExcavatorControl")
        .field("body", &ExcavatorControl::body)
        .field("lBow", &ExcavatorControl::lBow)
        .field("arm", &ExcavatorControl::arm)
        .field("hand", &ExcavatorControl::hand)
        .field("waterhand", &ExcavatorControl::waterhand)
        .field("grapple", &ExcavatorControl::grapple)
        .field("grappleleft", &ExcavatorControl::grappleleft)
        .field("grappleright", &ExcavatorControl::grappleright)
        .field("minBody", &ExcavatorControl::minBody)
        .field("maxBody", &ExcavatorControl::maxBody)
        .field("minLBow", &ExcavatorControl::minLBow)
        .field("maxLBow", &ExcavatorControl::maxLBow)
        .field("minArm", &ExcavatorControl::minArm)
        .field("maxArm", &ExcavatorControl::maxArm)
        .field("minHand", &ExcavatorControl::minHand)
        .field("maxHand", &ExcavatorControl::maxHand)
        .field("maxGrapple", &ExcavatorControl::maxGrapple)
        .field("minGrapple", &ExcavatorControl::minGrapple)
        .field("StateBody", &ExcavatorControl::StateBody)
        .field("StateLBow", &ExcavatorControl::StateLBow)
        .field("StateArm", &ExcavatorControl::StateArm)
        .field("StateHand", &ExcavatorControl::StateHand)
        .field("chainRigh", &ExcavatorControl::chainRigh)
        .field("chainLeft", &ExcavatorControl::chainLeft)
        .field("moveSpeed", &ExcavatorControl::moveSpeed)
        .field("silencerParticles", &ExcavatorControl::silencerParticles)
        .field("sandInhand", &ExcavatorControl::sandInhand)
        .field("waterInhand", &ExcavatorControl::waterInhand)
        .field("sandParticles", &ExcavatorControl::sandParticles)
        .field("sandInTruck", &ExcavatorControl::sandInTruck)
        .field("waterParticles", &ExcavatorControl::waterParticles)
        .field("pickNow", &ExcavatorControl::pickNow)
        .field("dropNow", &ExcavatorControl::dropNow)
        .field("picked", &ExcavatorControl::picked)
        .field("throwNow", &ExcavatorControl::throwNow)
        .field("angle", &ExcavatorControl::angle)
        .field("grappleleftAngle", &ExcavatorControl::grappleleftAngle)
        .field("count", &ExcavatorControl::count)
        .op("DropObject", &ExcavatorControl::DropObject);
    // Instance is static and could otherwise keep a reference from an earlier run; start sets it
    // again.
    r.onProgramStart([](Engine&) { ExcavatorControl::Instance.reset(); });
}

} // namespace gw
