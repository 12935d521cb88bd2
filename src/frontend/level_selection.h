#pragma once
// Level selection. Its data outlives the menu scene: LevelSelection::Instance is a strong
// reference kept until the next LevelSelection starts, so `var` stays readable in gameplay.
#include <memory>

#include "platform/core/component.h"

namespace gw {

class Registry;

// The part of the level-selection object that outlives its scene.
struct LevelSelectionData {
    int var = 0;                       // the level number the intro cut-scenes read
};

class LevelSelection : public NodeScript {
public:
    static std::shared_ptr<LevelSelectionData> Instance;
    // var of the current selection; with no LevelSelection (a gameplay scene started without the
    // menus) the current level of the GameMode.
    static int var();
    static void addToVar(int delta);
};

void registerLevelSelection(Registry& registry);

} // namespace gw
