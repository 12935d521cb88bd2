/*
 * Answers which mode and level are in play from two statics and the stored progress. The mode is
 * tested afresh on each call, and a mode other than 1 or 2 yields level and unlock 0.
 */
#include "flow/game_mode.h"

#include "flow/preferences.h"
#include "platform/core/engine.h"

namespace gw {

int GameMode::mode = 0;
std::shared_ptr<LevelSelectionData> PickedLevel::data;

bool inModeOne() { return GameMode::mode == 1; }
bool inModeTwo() { return GameMode::mode == 2; }
bool inPlayMode() { return inModeOne() || inModeTwo(); }

int currentLevel() {
    if (inModeOne()) return Preferences::Instance().Level();
    if (inModeTwo()) return Preferences::Instance().LevelTwo();
    return 0;
}

int currentUnlock() {
    if (inModeOne()) return Preferences::Instance().LevelUnlock();
    if (inModeTwo()) return Preferences::Instance().LevelUnlockTwo();
    return 0;
}

// An existing selection wins even while its number is still 0; the stored level is used only when
// there is no selection object.
int pickedLevel() { return PickedLevel::data ? PickedLevel::data->var : currentLevel(); }

void addToPickedLevel(int delta) {
    if (PickedLevel::data) PickedLevel::data->var += delta;
}

void registerGameMode(Registry& r) {
    r.onProgramStart([](Engine& e) {
        GameMode::mode = e.bootOptions().value("mode").value_or(0);
        PickedLevel::data.reset();
    });
}

} // namespace gw
