#pragma once
// The level flow's program state, which outlives every scene and is reset only by a program
// start: GameMode (0 until the menu chooses a mode, then 1 or 2; never stored) and the level the
// player picked last on the level-selection screen. The menus write both; the gameplay scenes read
// them through the helpers below.
#include <memory>

namespace gw {

class Registry;

struct GameMode {
    static int mode;                   // 0 from program start, then 1 or 2
};

// The part of the level-selection object that outlives its scene.
struct LevelSelectionData {
    int var = 0;                       // the level number picked last; 0 until one is picked
};

struct PickedLevel {
    static std::shared_ptr<LevelSelectionData> data;   // of the selection screen started last
};

bool inModeOne();                      // GameMode is 1
bool inModeTwo();                      // GameMode is 2
bool inPlayMode();                     // GameMode is 1 or 2

// Progress of the GameMode: Level / LevelUnlock in mode 1, LevelTwo / LevelUnlockTwo in mode 2,
// 0 in any other mode.
int currentLevel();
int currentUnlock();

// The level picked last; with no selection screen since the program start (a gameplay scene
// started without the menus) the current level of the GameMode.
int pickedLevel();
void addToPickedLevel(int delta);      // no selection screen: nothing

// Program start: GameMode 0 (or the boot's preset mode) and no picked level.
void registerGameMode(Registry& registry);

} // namespace gw
