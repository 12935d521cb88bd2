/*
 * Drives a truck through its three unloading stops. Entering a place freezes the truck, starts the
 * release routine and lays the batch that the static counter selects; the routine later reads the
 * same counter to move the mission bar and to choose between releasing the truck and completing
 * the level. Being static, the counter outlives the scripts, so it is reset both in start() and at
 * program start. The delay member belongs to one truck and spaces the tweens within a batch.
 */
#include "tasks/sleepers_placement.h"

#include "flow/game_mode.h"
#include "flow/mission_reports.h"
#include "flow/node_switch.h"
#include "platform/core/components.h"
#include "tasks/calls.h"
#include "tasks/scene_ops.h"

namespace gw {

int Sleepers_Placement::count = 0;

namespace {
constexpr int kBatches = 3;
constexpr float kStepPerBatch = 1.34f;
constexpr float kSleeperGap = 0.25f;
} // namespace

void Sleepers_Placement::start() {
    count = 0;
    delay = 0;
}

void Sleepers_Placement::onTriggerEnter(Node& place) {
    if (place.tag() != "position1") return;
    holdTruck(true);
    delay = 0;
    // Clearing the tag makes each place count once: a second entry fails the test at the top.
    place.setTag("Untagged");
    if (auto* look = place.get<MeshRenderer>()) look->setEnabled(false);
    hideLevelMarker(place);
    // Started before count goes up, but the routine reads count only after its 3 s wait, so it
    // sees the new value: 1 after the first batch, giving 1.34 for the mission.
    startRoutine(ReleaseTruck());

    switch (count) {
    case 0: layBatch(place, sleepers1, true); count = 1; break;
    case 1: layBatch(place, sleepers2, false); count = 2; break;
    case 2: layBatch(place, sleepers3, false); count = 3; break;
    default: break;
    }
}

// Held: every motion axis frozen, no player control, panel hidden; released: the reverse.
void Sleepers_Placement::holdTruck(bool held) {
    if (auto* body = node().get<Body>()) body->setFreezeAll(held);
    tasks::setPlayerControl(&node(), !held);
    setActive(controls, !held);
}

// Levels 7 and 9 of the mode being played hide one marker child of the place.
void Sleepers_Placement::hideLevelMarker(Node& place) {
    const int level = currentLevel();
    int marker = level == 7 ? 8 : level == 9 ? 2 : -1;
    if (marker < 0) return;
    if (Node* child = place.child(marker)) child->setActive(false);
}

// The slots are the place's children at arrival; laid sleepers become children after them.
void Sleepers_Placement::layBatch(Node& place, const std::vector<NodeRef>& batch, bool logIndices) {
    // Counted once before the loop, because lay() adds children to the place and a fresh count
    // would take laid sleepers for slots.
    const int slots = place.childCount();
    for (int i = 0; i < arrayLength; ++i) {
        if (logIndices) engine().log().write("i" + std::to_string(i));
        // Keeps both lookups below in range. With arrayLength 5, five entries and four slots,
        // index 4 is logged and skipped.
        if (i >= static_cast<int>(batch.size()) || i >= slots) {
            engine().log().warn("sleeper " + std::to_string(i) + " skipped: its batch has " + std::to_string(batch.size()) +
                                " entries and " + place.path() + " " + std::to_string(slots) + " slots");
            continue;
        }
        Node* sleeper = batch[static_cast<size_t>(i)].get();
        if (sleeper) lay(*sleeper, place, *place.children()[static_cast<size_t>(i)]);
    }
}

void Sleepers_Placement::lay(Node& sleeper, Node& place, Node& slot) {
    // The new parent comes first: the slot's local position is relative to the place, so the
    // sleeper must be its child for moveLocal to end on the slot.
    sleeper.setParent(&place, true);
    engine().tweens().moveLocal(sleeper, slot.localPosition(), 1).setDelay(delay);
    engine().tweens().rotateLocal(sleeper, {rotX, rotY, rotZ}, 1).setDelay(delay);
    // Sleepers start at 0, 0.25, 0.5 s and so on, each moving for 1 s; a ninth would start at 2 s
    // and land at 3 s, just as the truck's wait ends.
    delay += kSleeperGap;
}

Routine Sleepers_Placement::ReleaseTruck() {
    co_await wait(3);
    mission::updateMission(engine(), static_cast<float>(count) * kStepPerBatch);
    if (count < kBatches) holdTruck(false);
    else calls::levelCompleteByInstance();
}

void registerSleepersPlacement(Registry& r) {
    // The counter goes through a property because a static member has no pointer-to-member for
    // field() to take.
    r.add<Sleepers_Placement>("Sleepers_Placement")
        .field("controls", &Sleepers_Placement::controls)
        .field("sleepers1", &Sleepers_Placement::sleepers1)
        .field("sleepers2", &Sleepers_Placement::sleepers2)
        .field("sleepers3", &Sleepers_Placement::sleepers3)
        .field("arrayLength", &Sleepers_Placement::arrayLength)
        .property<int>("count", [](const Sleepers_Placement&) { return Sleepers_Placement::count; },
                       [](Sleepers_Placement&, const int& v) { Sleepers_Placement::count = v; })
        .field("rotX", &Sleepers_Placement::rotX)
        .field("rotY", &Sleepers_Placement::rotY)
        .field("rotZ", &Sleepers_Placement::rotZ);
    r.onProgramStart([](Engine&) { Sleepers_Placement::count = 0; });
}

} // namespace gw
