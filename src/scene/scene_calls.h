#pragma once
// Calls from the scene scripts to the mission interface of the level flow: the counting
// progress bar, the mission progress and the briefing panel. They reach those scripts by type
// and operation name, so this is the one place to switch to direct calls.
#include <string>
#include <vector>

#include "platform/core/registry.h"

namespace gw {

class Component;
class Engine;

namespace scene {

// The first component of that type name on an active node, in tree order; nullptr if none.
Component* findSceneComponent(Engine& engine, const std::string& typeName);

// Calls the operation on the scene's first component of that type; nothing when there is none.
void callSceneOperation(Engine& engine, const std::string& typeName, const std::string& operation,
                        const std::vector<OpArg>& args);

// ProgressBar.Progress(completeValue) on the scene's progress bar.
void reportProgress(Engine& engine, int completeValue);
// MissionAI.UpdateMe(value) on the active mission script.
void updateMission(Engine& engine, float value);
// MissionUI.openCustomBriefing(customText) on the briefing panel.
void openCustomBriefing(Engine& engine, const std::string& customText);

} // namespace scene
} // namespace gw
