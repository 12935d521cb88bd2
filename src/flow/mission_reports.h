#pragma once
// How machines, tasks and scene scripts report to the level flow: the mission bar
// (MissionAI.UpdateMe), the counting bar (ProgressBar.Progress) and the briefing panel
// (MissionUI.openCustomBriefing). Each reaches the scene's script of that class; a scene without
// it makes the report do nothing, so a machine also works on a bare test site.
#include <string>

namespace gw {

class Engine;

namespace mission {

void updateMission(Engine& engine, float steps);
void reportProgress(Engine& engine, int completeValue);
void openCustomBriefing(Engine& engine, const std::string& text);

} // namespace mission
} // namespace gw
