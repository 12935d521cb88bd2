/*
 * Reaches the game manager and named script fields for the tasks, by shared instance or scene
 * search, with field values carried as Json.
 */
#include "tasks/calls.h"

#include "flow/game_manager.h"
#include "platform/core/engine.h"

namespace gw::calls {

void levelCompleteByInstance() {
    if (GameManager* gm = GameManager::instance.get()) gm->LevelComplete();
}

void levelCompleteFoundByType(Engine& engine) {
    if (GameManager* gm = engine.findScript<GameManager>()) gm->LevelComplete();
}

// The gw:: prefix picks the outer namespace's function instead of this one of the same name.
Json readField(const Component& script, const std::string& field) { return gw::readField(script, field); }

void writeField(Component& script, const std::string& field, const Json& value) {
    if (!gw::writeField(script, field, value)) script.engine().log().warn("no field '" + field + "' to write on " + script.typeName());
}

// A field holding anything but a path string gives null.
Node* readNodeField(const Component& script, const std::string& field) {
    Json path = calls::readField(script, field);
    return path.is_string() ? script.engine().find(path.get<std::string>()) : nullptr;
}

} // namespace calls
