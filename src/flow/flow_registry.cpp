#include "flow/flow_registry.h"

#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "flow/preferences.h"
#include "platform/core/engine.h"

namespace gw {

void registerFlowScripts(Registry& r) {
    r.onProgramStart([](Engine& e) { Preferences::programStart(e.store()); });
    registerGameManager(r);
    r.add<LevelManager>("LevelManager")
        .field("env", &LevelManager::env)
        .field("SnowEnv", &LevelManager::SnowEnv)
        .field("Levels", &LevelManager::Levels)
        .field("LevelsTwo", &LevelManager::LevelsTwo)
        .field("curLevel", &LevelManager::curLevel)
        .field("testLevel", &LevelManager::testLevel)
        .field("testLevelNum", &LevelManager::testLevelNum);
}

} // namespace gw
