/*
 * Forwards calls from scene code. The two generic functions hand type and operation names to the
 * engine, while the three mission functions call the mission namespace directly and do not pass
 * through callSceneOperation.
 */
#include "scene/scene_calls.h"

#include "flow/mission_reports.h"
#include "platform/core/engine.h"

namespace gw::scene {

Component* findSceneComponent(Engine& engine, const std::string& typeName) { return engine.findScriptNamed(typeName); }

void callSceneOperation(Engine& engine, const std::string& typeName, const std::string& operation,
                        const std::vector<OpArg>& args) {
    engine.callScriptNamed(typeName, operation, args);
}

void reportProgress(Engine& engine, int completeValue) { mission::reportProgress(engine, completeValue); }

void updateMission(Engine& engine, float value) { mission::updateMission(engine, value); }

void openCustomBriefing(Engine& engine, const std::string& customText) { mission::openCustomBriefing(engine, customText); }

} // namespace gw::scene
