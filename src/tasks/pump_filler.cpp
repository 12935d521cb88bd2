/*
 * Runs the pump as a chain of callbacks. A tap picks the angle table for the level, unfold() turns
 * the boom segments one by one through tween completions, and boomOut() then starts the routine
 * that pours. The level number is read afresh at each stage. Two overloads share the name
 * StartFilling: the one taking a Node* answers the button, the one without arguments is the
 * pouring routine.
 */
#include "tasks/pump_filler.h"

#include "flow/node_switch.h"
#include "platform/camera/camera_rig.h"
#include "tasks/calls.h"
#include "tasks/scene_ops.h"

namespace gw {

namespace {
constexpr float kBoomStepSeconds = 5;
// Target local Euler angles of part6, part5, part4, part3, part2.
const std::array<Vec3, 5> kBoomLevel8{Vec3{0, 0, -54}, Vec3{0, 0, -160}, Vec3{0, 0, -160}, Vec3{0, 0, 240}, Vec3{0, 0, 220}};
const std::array<Vec3, 5> kBoomLevel14{Vec3{0, 0, -54}, Vec3{0, 0, -160}, Vec3{0, 0, -183}, Vec3{0, 0, 147}, Vec3{0, 0, -31}};
} // namespace

void PumpFiller::start() {
    if (tasks::levelOne() != 14) return;
    if (Node* stand = pumpPos14.get()) node().setPosition(stand->position());
}

void PumpFiller::StartFilling(Node* button) {
    if (button) button->setActive(false);
    if (CameraRig* rig = cameraController.get()) rig->anchor = part2;
    const int level = tasks::levelOne();
    if (level == 8) unfold(0, kBoomLevel8);
    else if (level == 14) unfold(0, kBoomLevel14);
}

// One boom segment turns to its target; the next one starts when it is there.
void PumpFiller::unfold(int step, const std::array<Vec3, 5>& targets) {
    // Ends the chain once the table is used up; with all five segments present that is about 25 s
    // after the tap (5 x 5 s).
    if (step >= static_cast<int>(targets.size())) {
        boomOut();
        return;
    }
    const std::array<const NodeRef*, 5> segments{&part6, &part5, &part4, &part3, &part2};
    Node* segment = segments[static_cast<size_t>(step)]->get();
    // An unset segment is skipped at once, without its 5 s, so the chain still gets to boomOut().
    if (!segment) {
        unfold(step + 1, targets);
        return;
    }
    Ref<PumpFiller> self(this);
    // The callback runs seconds later, so it keeps a pointer to the table; this holds only because
    // both tables live as long as the program. A caller's local array would be gone by then.
    const std::array<Vec3, 5>* table = &targets;   // one of the two static tables
    engine().tweens().rotateLocal(*segment, targets[static_cast<size_t>(step)], kBoomStepSeconds).onComplete([self, step, table] {
        if (PumpFiller* p = self.get()) p->unfold(step + 1, *table);
    });
}

void PumpFiller::boomOut() {
    startRoutine(StartFilling());
    engine().log().write("Start Now");
    setActive(fillingParticles, true);
}

Routine PumpFiller::StartFilling() {
    co_await wait(2);
    const int level = tasks::levelOne();
    if (level == 14) pour(concrete14, pile14);
    if (level == 8) pour(concrete, pile);
}

void PumpFiller::pour(const NodeRef& body, const NodeRef& pileNode) {
    setActive(pileNode, true);
    Node* c = body.get();
    if (!c) return;
    engine().tweens().scaleX(*c, 35, 15);
    // Completion hangs on the z growth because it is the longer one: x is done after 15 s, z after
    // 30 s.
    engine().tweens().scaleZ(*c, 50, 30).onComplete([] { calls::levelCompleteByInstance(); });
}

// The cast on StartFilling selects the Node* overload; the bare name would be ambiguous.
void registerPumpFiller(Registry& r) {
    r.add<PumpFiller>("PumpFiller")
        .field("concrete", &PumpFiller::concrete)
        .field("pile", &PumpFiller::pile)
        .field("concrete14", &PumpFiller::concrete14)
        .field("pile14", &PumpFiller::pile14)
        .field("pumpPos14", &PumpFiller::pumpPos14)
        .field("part6", &PumpFiller::part6)
        .field("part5", &PumpFiller::part5)
        .field("part4", &PumpFiller::part4)
        .field("part3", &PumpFiller::part3)
        .field("part2", &PumpFiller::part2)
        .field("fillingParticles", &PumpFiller::fillingParticles)
        .field("cameraController", &PumpFiller::cameraController)
        .op("StartFilling", static_cast<void (PumpFiller::*)(Node*)>(&PumpFiller::StartFilling));
}

} // namespace gw
