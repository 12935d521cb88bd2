#include "scene/scene_calls.h"

#include "platform/core/engine.h"

namespace gw::scene {

Component* findSceneComponent(Engine& engine, const std::string& typeName) {
    Component* found = nullptr;
    engine.forEachNode([&](Node& n) {
        if (!found && n.activeInHierarchy()) found = n.componentOfType(typeName);
    });
    return found;
}

void callSceneOperation(Engine& engine, const std::string& typeName, const std::string& operation,
                        const std::vector<OpArg>& args) {
    if (Component* c = findSceneComponent(engine, typeName)) engine.callOperation(*c, operation, args);
}

void reportProgress(Engine& engine, int completeValue) {
    callSceneOperation(engine, "ProgressBar", "Progress", {OpArg{completeValue}});
}

void updateMission(Engine& engine, float value) {
    callSceneOperation(engine, "MissionAI", "UpdateMe", {OpArg{value}});
}

void openCustomBriefing(Engine& engine, const std::string& customText) {
    callSceneOperation(engine, "MissionUI", "openCustomBriefing", {OpArg{customText}});
}

} // namespace gw::scene
