#include "flow/level_manager.h"

#include "flow/preferences.h"
#include "frontend/main_menu_ui_manager.h"
#include "platform/core/engine.h"

namespace gw {

Node* levelEntry(Engine& engine, const std::vector<NodeRef>& list, int level, const char* listName) {
    if (level < 1 || level > static_cast<int>(list.size())) {
        engine.log().warn(std::string("level ") + std::to_string(level) + " is outside " + listName + " (" +
                          std::to_string(list.size()) + " entries)");
        return nullptr;
    }
    return list[static_cast<size_t>(level - 1)].get();
}

void LevelManager::awake() {
    if (MainMenuUIManager::mode == 1) {
        if (Node* n = SnowEnv.get()) n->setActive(true);
        if (Node* n = env.get()) n->setActive(false);
    } else if (MainMenuUIManager::mode == 2) {
        if (Node* n = env.get()) n->setActive(true);
        if (Node* n = SnowEnv.get()) n->setActive(false);
    }
}

void LevelManager::start() {
    Preferences& prefs = Preferences::Instance();
    if (testLevel) {
        curLevel = testLevelNum;
        prefs.setLevel(testLevelNum);
    } else if (MainMenuUIManager::mode == 1) {
        curLevel = prefs.Level();
    } else if (MainMenuUIManager::mode == 2) {
        curLevel = prefs.LevelTwo();
    }

    if (MainMenuUIManager::mode == 1) {
        if (Node* level = levelEntry(engine(), Levels, curLevel, "Levels")) level->setActive(true);
        engine().log().write("level " + std::to_string(prefs.Level()));
    } else if (MainMenuUIManager::mode == 2) {
        if (Node* level = levelEntry(engine(), LevelsTwo, curLevel, "LevelsTwo")) level->setActive(true);
        engine().log().write("levelTwo " + std::to_string(prefs.LevelTwo()));
    }
}

} // namespace gw
