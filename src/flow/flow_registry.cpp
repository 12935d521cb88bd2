/*
 * Gathers the registration of the level-flow scripts into one call on the registry. Most scripts
 * bring their own register function, which may also add program-start hooks.
 */
#include "flow/flow_registry.h"

#include "flow/black_screen_handler.h"
#include "flow/cut_scene_handler.h"
#include "flow/game_manager.h"
#include "flow/game_mode.h"
#include "flow/level_caption.h"
#include "flow/level_manager.h"
#include "flow/load_ads.h"
#include "flow/loading.h"
#include "flow/mission_ai.h"
#include "flow/mission_ui.h"
#include "flow/preferences.h"
#include "flow/progress_bar.h"
#include "flow/splash_load.h"
#include "flow/store_notice.h"
#include "platform/core/engine.h"

namespace gw {

void registerFlowScripts(Registry& r) {
    // Hands the engine's settings store to Preferences when the program starts, not at
    // registration, when there is no engine to ask here.
    r.onProgramStart([](Engine& e) { Preferences::programStart(e.store()); });
    registerGameMode(r);
    registerGameManager(r);
    // LevelManager is the one script whose fields are listed here; each string is paired with the
    // member it stands for.
    r.add<LevelManager>("LevelManager")
        .field("env", &LevelManager::env)
        .field("SnowEnv", &LevelManager::SnowEnv)
        .field("Levels", &LevelManager::Levels)
        .field("LevelsTwo", &LevelManager::LevelsTwo)
        .field("curLevel", &LevelManager::curLevel)
        .field("testLevel", &LevelManager::testLevel)
        .field("testLevelNum", &LevelManager::testLevelNum);
    registerMissionAI(r);
    registerMissionUI(r);
    registerBlackScreenHandler(r);
    registerProgressBar(r);
    registerCutSceneHandler(r);
    registerSplashLoad(r);
    registerLoading(r);
    registerLoadAds(r);
    registerLevelCaption(r);
    registerStoreNotice(r);
}

} // namespace gw
