#pragma once
// Calls from the mission tasks into scripts of other subsystems (the game manager, the excavator),
// made through the engine by class and field name. Each call finds
// its target the way the game does: the first script of that type in the scene. A missing target
// makes the call do nothing, so a task also runs in a scene without that script. Mission reports
// (mission bar, briefing, progress bar) go through flow/mission_reports.h.
#include <string>
#include <vector>

#include "platform/core/registry.h"

namespace gw {

class Engine;
class Node;
class Component;

namespace calls {

// GameManager.instance.LevelComplete(), when there is an instance.
void levelCompleteByInstance();
// GameManager.LevelComplete() on the scene's GameManager, found by type.
void levelCompleteFoundByType(Engine& engine);

// Fields of a script reached by name (the excavator controller of the grapple).
Json readField(const Component& script, const std::string& field);          // null when absent
void writeField(Component& script, const std::string& field, const Json& value);
Node* readNodeField(const Component& script, const std::string& field);    // a node field's target

} // namespace calls
} // namespace gw
