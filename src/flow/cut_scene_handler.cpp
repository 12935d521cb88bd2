/*
 * Opens a level by playing its cut-scene child for a fixed time and then handing over to the
 * gameplay interface and camera. start() picks the routine for the current mode, and both routines
 * run playRows(), which takes its timing and child index from rowFor().
 */
#include "flow/cut_scene_handler.h"

#include <string>

#include "flow/game_mode.h"
#include "flow/mission_ai.h"
#include "flow/node_switch.h"
#include "platform/core/engine.h"

namespace gw {

namespace {
constexpr int kFirstLevel = 1;
constexpr int kLastLevel = 10;
} // namespace

CutSceneHandler::Row CutSceneHandler::rowFor(int mode, int level) {
    if (mode == 1) {
        switch (level) {
        // Level 2 of mode 1, for example, shows child 1 for 10 seconds and then enables the
        // excavator control.
        case 1: return {0, 10, false};
        case 2: return {1, 10, true};
        case 4: return {2, 10, false};
        case 6: return {3, 20, false};
        // An empty Row has child -1, which playRows() takes as no cut-scene.
        default: return {};
        }
    }
    if (mode == 2) {
        switch (level) {
        case 2: return {4, 10, true};
        case 4: return {2, 10, false};
        case 6: return {3, 20, false};
        default: return {};
        }
    }
    return {};
}

void CutSceneHandler::start() {
    if (inModeOne()) startRoutine(CutSceneController());
    else if (inModeTwo()) startRoutine(CutSceneControllerMode2());
}

Routine CutSceneHandler::CutSceneController() { return playRows(1); }

Routine CutSceneHandler::CutSceneControllerMode2() { return playRows(2); }

// Walks the level numbers in order and plays the row whose number `var` holds at that moment.
Routine CutSceneHandler::playRows(int mode) {
    if (GameMode::mode != mode) co_return;
    for (int level = kFirstLevel; level <= kLastLevel; ++level) {
        // The picked level is read afresh on each pass, including those after a wait. A number
        // outside 1 to 10 matches no pass.
        if (pickedLevel() != level) continue;
        Row row = rowFor(mode, level);
        if (row.child >= 0) {
            setCutScene(row.child, true);
            co_await wait(row.seconds);
            showInterface();
            setCutScene(row.child, false);
            if (row.enableExcavator) enablePlayerExcavator();
        } else {
            showInterface();
        }
        if (Text* t = Levelnum.get()) t->text = std::to_string(level);
    }
}

void CutSceneHandler::setCutScene(int child, bool shown) {
    // A missing child is skipped quietly; the row's waiting time still passes.
    if (Node* scene = node().child(child)) scene->setActive(shown);
}

void CutSceneHandler::showInterface() {
    setActive(MainCanvas, true);
    setActive(MachineCam, true);
}

// The excavator controller is reached by its registered name: it belongs to the machines.
void CutSceneHandler::enablePlayerExcavator() {
    // The mission, its player and the control may each be absent, in which case nothing is
    // enabled.
    MissionAI* mission = MissionAI::instance.get();
    Node* player = mission ? mission->palyer.get() : nullptr;
    if (!player) return;
    if (Component* control = player->componentOfType("ExcavatorControl")) control->setEnabled(true);
}

void registerCutSceneHandler(Registry& r) {
    r.add<CutSceneHandler>("CutSceneHandler")
        .field("MainCanvas", &CutSceneHandler::MainCanvas)
        .field("MachineCam", &CutSceneHandler::MachineCam)
        .field("Levelnum", &CutSceneHandler::Levelnum);
}

} // namespace gw
