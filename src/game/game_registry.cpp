/*
 * Fills the given registry by calling one register function per module, engine components first
 * and the game's own scripts after them. A new type in a listed module arrives through that
 * module's function, while a new module needs its own call here.
 */
#include "game/game_registry.h"

#include "flow/flow_registry.h"
#include "frontend/frontend_registry.h"
#include "machines/machines_registry.h"
#include "scene/scene_registry.h"
#include "sound/work_sounds.h"
#include "tasks/tasks_registry.h"
#include "platform/camera/camera_rig.h"
#include "platform/core/components.h"
#include "platform/physics/physics_components.h"
#include "platform/ui/authored_tweens.h"
#include "platform/ui/ui.h"

namespace gw {

void registerGameTypes(Registry& r) {
    registerEngineComponents(r);
    registerCameraComponents(r);
    registerAuthoredTweens(r);
    registerUiComponents(r);
    registerPhysicsComponents(r);
    registerFlowScripts(r);
    registerFrontendScripts(r);
    registerMachinesScripts(r);
    registerTasksScripts(r);
    registerSceneScripts(r);
    registerSoundScripts(r);
}

} // namespace gw
