#include "tasks/calls.h"

#include "flow/game_manager.h"
#include "platform/core/engine.h"

namespace gw::calls {

Component* findByType(Engine& engine, const std::string& typeName) {
    Component* active = nullptr;
    Component* any = nullptr;
    engine.forEachNode([&](Node& n) {
        if (active) return;
        Component* c = n.componentOfType(typeName);
        if (!c) return;
        if (n.activeInHierarchy()) active = c;
        else if (!any) any = c;
    });
    return active ? active : any;
}

void callByType(Engine& engine, const std::string& typeName, const std::string& operation, std::vector<OpArg> args) {
    if (Component* c = findByType(engine, typeName)) engine.callOperation(*c, operation, args);
}

void missionUpdate(Engine& engine, float value) { callByType(engine, "MissionAI", "UpdateMe", {OpArg{Json(value)}}); }

void progress(Engine& engine, int percent) { callByType(engine, "ProgressBar", "Progress", {OpArg{Json(percent)}}); }

void openCustomBriefing(Engine& engine, const std::string& text) {
    callByType(engine, "MissionUI", "openCustomBriefing", {OpArg{Json(text)}});
}

void levelCompleteByInstance() {
    if (GameManager* gm = GameManager::instance.get()) gm->LevelComplete();
}

void levelCompleteFoundByType(Engine& engine) {
    if (GameManager* gm = engine.findScript<GameManager>()) gm->LevelComplete();
}

Json readField(const Component& script, const std::string& field) {
    const FieldInfo* f = script.type() ? script.type()->field(field) : nullptr;
    return f && f->get ? f->get(script) : Json();
}

void writeField(Component& script, const std::string& field, const Json& value) {
    const FieldInfo* f = script.type() ? script.type()->field(field) : nullptr;
    if (!f || !f->set || f->readOnly) {
        script.engine().log().warn("no field '" + field + "' to write on " + script.typeName());
        return;
    }
    PathContext ctx{&script.engine(), &script.node()};
    f->set(script, value, ctx);
}

Node* readNodeField(const Component& script, const std::string& field) {
    Json path = readField(script, field);
    return path.is_string() ? script.engine().find(path.get<std::string>()) : nullptr;
}

} // namespace calls
