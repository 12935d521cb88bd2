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
// The mission bar at `share` (0..1) of the mission done, whatever a step weighs in this level:
// for tasks that count their own items (pieces, loads) rather than the level's steps.
void updateMissionShare(Engine& engine, float share);
void reportProgress(Engine& engine, int completeValue);
void openCustomBriefing(Engine& engine, const std::string& text);

} // namespace mission
} // namespace gw
