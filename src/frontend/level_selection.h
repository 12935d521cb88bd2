#pragma once
// Level selection: locks the buttons of levels the GameMode's progress has not unlocked, stores
// the picked level as that mode's current level, remembers it in `var` for the gameplay scene
// and leaves for the loading scene. Its data outlives the menu scene: LevelSelection::Instance is
// a strong reference kept until the next LevelSelection starts, so `var` stays readable in
// gameplay.
#include <memory>
#include <vector>

#include "flow/game_mode.h"
#include "platform/core/component.h"
#include "platform/core/refs.h"
#include "platform/ui/ui.h"

namespace gw {

class Registry;

class LevelSelection : public NodeScript {
public:
    static std::shared_ptr<LevelSelectionData>& Instance;   // the screen started last: PickedLevel::data
    NodeRef levelSelection;            // the level-selection panel that the back button hides
    std::vector<Ref<Button>> levels;   // mode 1's level buttons; element i is level i + 1
    std::vector<Ref<Button>> levelsTwo;   // mode 2's level buttons, in the same order

    LevelSelection() = default;
    LevelSelection(const LevelSelection& other);   // a copy gets data of its own

    // var of the current selection; with no LevelSelection (a gameplay scene started without the
    // menus) the current level of the GameMode.
    static int var();
    static void addToVar(int delta);

    int ownVar() const { return data_->var; }      // this screen's var
    void setOwnVar(int v) { data_->var = v; }

    void start() override;

    void btnSelectLevel(int levelNum);
    void btn_back();
    void PlaySound();

private:
    void lockPass(const std::vector<Ref<Button>>& buttons, int unlocked);
    Routine LoadingAds();

    std::shared_ptr<LevelSelectionData> data_ = std::make_shared<LevelSelectionData>();
};

void registerLevelSelection(Registry& registry);

} // namespace gw
