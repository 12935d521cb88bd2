#include "frontend/level_selection.h"

#include "flow/preferences.h"
#include "platform/core/engine.h"

namespace gw {

std::shared_ptr<LevelSelectionData> LevelSelection::Instance;

int LevelSelection::var() { return Instance ? Instance->var : currentLevel(); }

void LevelSelection::addToVar(int delta) {
    if (Instance) Instance->var += delta;
}

void registerLevelSelection(Registry& r) {
    r.add<LevelSelection>("LevelSelection");
    r.onProgramStart([](Engine&) { LevelSelection::Instance.reset(); });
}

} // namespace gw
