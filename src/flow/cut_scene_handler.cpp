#include "flow/cut_scene_handler.h"

#include <string>

#include "flow/mission_ai.h"
#include "frontend/level_selection.h"
#include "frontend/main_menu_ui_manager.h"
#include "platform/core/engine.h"

namespace gw {

namespace {
constexpr int kFirstLevel = 1;
constexpr int kLastLevel = 10;
} // namespace

CutSceneHandler::Row CutSceneHandler::rowFor(int mode, int level) {
    if (mode == 1) {
        switch (level) {
        case 1: return {0, 10, false};
        case 2: return {1, 10, true};
        case 4: return {2, 10, false};
        case 6: return {3, 20, false};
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
    if (MainMenuUIManager::mode == 1) startRoutine(CutSceneController());
    else if (MainMenuUIManager::mode == 2) startRoutine(CutSceneControllerMode2());
}

Routine CutSceneHandler::CutSceneController() { return playRows(1); }

Routine CutSceneHandler::CutSceneControllerMode2() { return playRows(2); }

// Walks the level numbers in order and plays the row whose number `var` holds at that moment.
Routine CutSceneHandler::playRows(int mode) {
    if (MainMenuUIManager::mode != mode) co_return;
    for (int level = kFirstLevel; level <= kLastLevel; ++level) {
        if (LevelSelection::var() != level) continue;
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
    if (Node* scene = node().child(child)) scene->setActive(shown);
}

void CutSceneHandler::showInterface() {
    if (Node* n = MainCanvas.get()) n->setActive(true);
    if (Node* n = MachineCam.get()) n->setActive(true);
}

// The excavator controller is reached by its registered name: it belongs to the machines.
void CutSceneHandler::enablePlayerExcavator() {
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
