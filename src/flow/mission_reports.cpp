#include "flow/mission_reports.h"

#include "flow/mission_ai.h"
#include "platform/core/engine.h"

namespace gw::mission {

// By class name, so that test sites can stand in scripts of their own under these names.
void updateMission(Engine& engine, float steps) { engine.callScriptNamed("MissionAI", "UpdateMe", {OpArg{Json(steps)}}); }

void updateMissionShare(Engine& engine, float share) { updateMission(engine, share * 100.0f / MissionAI::stepWeight()); }

void reportProgress(Engine& engine, int completeValue) {
    engine.callScriptNamed("ProgressBar", "Progress", {OpArg{Json(completeValue)}});
}

void openCustomBriefing(Engine& engine, const std::string& text) {
    engine.callScriptNamed("MissionUI", "openCustomBriefing", {OpArg{Json(text)}});
}

} // namespace gw::mission
