#include "flow/mission_ai.h"

#include <algorithm>
#include <string>

#include "flow/preferences.h"
#include "frontend/main_menu_ui_manager.h"
#include "platform/core/engine.h"

namespace gw {

Ref<MissionAI> MissionAI::instance;

namespace {
bool isCraneHookLevel(int level) { return level == 6 || level == 8 || level == 13; }
} // namespace

void MissionAI::start() {
    if (!instance) instance = Ref<MissionAI>(this);
    switchLevelObjects();
    chooseCameraAnchor();
    placePlayer();
}

void MissionAI::switchLevelObjects() {
    for (auto& n : levelObjects)
        if (Node* node = n.get()) node->setActive(true);
    for (auto& n : offObjects)
        if (Node* node = n.get()) node->setActive(false);
}

void MissionAI::chooseCameraAnchor() {
    int mode = MainMenuUIManager::mode;
    if (mode != 1 && mode != 2) return;
    int level = mode == 1 ? Preferences::Instance().Level() : Preferences::Instance().LevelTwo();
    NodeRef anchor = isCraneHookLevel(level) ? towerCraneHook : palyer;
    if (CameraRig* rig = cameraController.get(); rig && anchor) rig->anchor = anchor;
}

void MissionAI::placePlayer() {
    Node* player = palyer.get();
    Node* marker = levelPos.get();
    if (!player || !marker) return;
    player->setPosition(marker->position());
    player->setRotation(marker->rotation());
}

float MissionAI::stepWeight() {
    const int mode = MainMenuUIManager::mode;
    Preferences& prefs = Preferences::Instance();
    if (mode == 1) return prefs.Level() == 1 ? 33.34f : 25.0f;
    if (mode == 2) return prefs.LevelTwo() == 5 ? 33.34f : 25.0f;
    return 100.0f;
}

void MissionAI::UpdateMe(float value) {
    const int mode = MainMenuUIManager::mode;
    if (mode == 1 || mode == 2) value = value * stepWeight() / 100.0f;
    if (Image* img = fill.get()) img->setFill(value);
    float percent = std::min(value, 1.0f) * 100.0f;
    if (Text* t = pe.get()) t->text = std::to_string(roundHalfEven(percent)) + "%";
}

void registerMissionAI(Registry& r) {
    r.add<MissionAI>("MissionAI")
        .field("fill", &MissionAI::fill)
        .field("pe", &MissionAI::pe)
        .field("cameraController", &MissionAI::cameraController)
        .field("palyer", &MissionAI::palyer)
        .field("towerCraneHook", &MissionAI::towerCraneHook)
        .field("levelPos", &MissionAI::levelPos)
        .field("levelObjects", &MissionAI::levelObjects)
        .field("offObjects", &MissionAI::offObjects)
        .op("UpdateMe", &MissionAI::UpdateMe);
    r.onProgramStart([](Engine&) { MissionAI::instance.reset(); });
}

} // namespace gw
