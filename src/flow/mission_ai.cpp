/*
 * Sets the level up once in start and afterwards turns step counts into the bar's fill and text.
 * The camera anchor and the step weight both depend on the mode and on the stored level at the
 * moment of the call. An empty reference skips only the action that needs it, so a scene may leave
 * parts unset.
 */
#include "flow/mission_ai.h"

#include <algorithm>
#include <string>

#include "flow/game_mode.h"
#include "flow/node_switch.h"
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
    // The deactivations run second, so a node in both lists ends up inactive.
    for (auto& n : levelObjects)
        setActive(n, true);
    for (auto& n : offObjects)
        setActive(n, false);
}

void MissionAI::chooseCameraAnchor() {
    if (!inPlayMode()) return;
    const int level = currentLevel();
    NodeRef anchor = isCraneHookLevel(level) ? towerCraneHook : palyer;
    // With no anchor node set, the rig keeps the one it already has.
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
    if (inModeOne()) return currentLevel() == 1 ? 33.34f : 25.0f;
    if (inModeTwo()) return currentLevel() == 5 ? 33.34f : 25.0f;
    return 100.0f;
}

void MissionAI::UpdateMe(float value) {
    // Two steps at 25 give 2 * 25 / 100 = 0.5. Outside modes 1 and 2 the value is taken as the
    // fill itself.
    if (inPlayMode()) value = value * stepWeight() / 100.0f;
    if (Image* img = fill.get()) img->setFill(value);
    // Three steps at 33.34 add up to 1.0002, so the cap keeps the text at 100%.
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
    // Clearing the static lets the first script of the new program take the slot in start.
    r.onProgramStart([](Engine&) { MissionAI::instance.reset(); });
}

} // namespace gw
