/*
 * Switches the environments in awake and activates one level sub-tree in start. The level number
 * comes from the test switch or the stored progress and goes through levelEntry, which maps it to
 * a list entry or refuses it. Outside modes 1 and 2 no node is switched.
 */
#include "flow/level_manager.h"

#include "flow/game_mode.h"
#include "flow/node_switch.h"
#include "flow/preferences.h"
#include "platform/core/engine.h"

namespace gw {

Node* levelEntry(Engine& engine, const std::vector<NodeRef>& list, int level, const char* listName) {
    if (level < 1 || level > static_cast<int>(list.size())) {
        engine.log().warn(std::string("level ") + std::to_string(level) + " is outside " + listName + " (" +
                          std::to_string(list.size()) + " entries)");
        return nullptr;
    }
    // Level numbers start at 1 and indexes at 0: in a list of 12, level 12 is index 11, and 0 or
    // 13 was refused above.
    return list[static_cast<size_t>(level - 1)].get();
}

void LevelManager::awake() {
    if (inModeOne()) {
        setActive(SnowEnv, true);
        setActive(env, false);
    } else if (inModeTwo()) {
        setActive(env, true);
        setActive(SnowEnv, false);
    }
}

void LevelManager::start() {
    Preferences& prefs = Preferences::Instance();
    if (testLevel) {
        curLevel = testLevelNum;
        // This overwrites the saved mode 1 level, so the test number is still stored after the
        // test switch is turned off.
        prefs.setLevel(testLevelNum);
    } else if (inModeOne()) {
        curLevel = prefs.Level();
    } else if (inModeTwo()) {
        curLevel = prefs.LevelTwo();
    }

    if (inModeOne()) {
        if (Node* level = levelEntry(engine(), Levels, curLevel, "Levels")) level->setActive(true);
        engine().log().write("level " + std::to_string(prefs.Level()));
    } else if (inModeTwo()) {
        if (Node* level = levelEntry(engine(), LevelsTwo, curLevel, "LevelsTwo")) level->setActive(true);
        engine().log().write("levelTwo " + std::to_string(prefs.LevelTwo()));
    }
}

} // namespace gw
