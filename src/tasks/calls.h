#pragma once
// Calls from the mission tasks into scripts of other subsystems (mission bar, briefing, progress
// bar, excavator), made by type and operation or field name through the engine. Each call finds
// its target the way the game does: the first script of that type in the scene. A missing target
// makes the call do nothing, so a task also runs in a scene without that script.
#include <string>
#include <vector>

#include "platform/core/registry.h"

namespace gw {

class Engine;
class Node;
class Component;

namespace calls {

// The first component of that type on an active node, in tree order; else the first on any node.
Component* findByType(Engine& engine, const std::string& typeName);

// Invokes a registered operation on the first script of that type; nothing when there is none.
void callByType(Engine& engine, const std::string& typeName, const std::string& operation, std::vector<OpArg> args);

// MissionAI.instance.UpdateMe(value): the mission bar shows `value` steps.
void missionUpdate(Engine& engine, float value);
// The mission bar at `share` (0..1) of the mission, through MissionAI.UpdateMe.
void missionShare(Engine& engine, float share);
// ProgressBar.Progress(percent) on the scene's first ProgressBar.
void progress(Engine& engine, int percent);
// MissionUI.instance.openCustomBriefing(text).
void openCustomBriefing(Engine& engine, const std::string& text);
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
