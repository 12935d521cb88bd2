#include "tasks/calls.h"

#include "flow/game_manager.h"
#include "flow/mission_reports.h"
#include "platform/core/engine.h"

namespace gw::calls {

Component* findByType(Engine& engine, const std::string& typeName) { return engine.findScriptNamed(typeName); }

void callByType(Engine& engine, const std::string& typeName, const std::string& operation, std::vector<OpArg> args) {
    engine.callScriptNamed(typeName, operation, args);
}

void missionUpdate(Engine& engine, float value) { mission::updateMission(engine, value); }

void missionShare(Engine& engine, float share) { mission::updateMissionShare(engine, share); }

void progress(Engine& engine, int percent) { mission::reportProgress(engine, percent); }

void openCustomBriefing(Engine& engine, const std::string& text) { mission::openCustomBriefing(engine, text); }

void levelCompleteByInstance() {
    if (GameManager* gm = GameManager::instance.get()) gm->LevelComplete();
}

void levelCompleteFoundByType(Engine& engine) {
    if (GameManager* gm = engine.findScript<GameManager>()) gm->LevelComplete();
}

Json readField(const Component& script, const std::string& field) { return gw::readField(script, field); }

void writeField(Component& script, const std::string& field, const Json& value) {
    if (!gw::writeField(script, field, value)) script.engine().log().warn("no field '" + field + "' to write on " + script.typeName());
}

Node* readNodeField(const Component& script, const std::string& field) {
    Json path = calls::readField(script, field);
    return path.is_string() ? script.engine().find(path.get<std::string>()) : nullptr;
}

} // namespace calls
