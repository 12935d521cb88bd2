/*
 * Drives a level-selection screen from opening to the scene change. start shares the screen's
 * data_ through the static Instance, then opens the unlocked buttons of the list that fits the
 * mode. A click stores the level twice, in Preferences and in data_->var, and ends in a coroutine
 * that loads the next scene. Since Instance and data_ then point at one object, a later pick needs
 * no second publishing.
 */
#include "frontend/level_selection.h"

#include <string>

#include "flow/node_switch.h"
#include "flow/preferences.h"
#include "frontend/main_menu_ui_manager.h"
#include "platform/ads/ad_service.h"
#include "platform/core/engine.h"

namespace gw {

// A reference, not a second pointer: assigning Instance in start replaces PickedLevel::data
// itself.
std::shared_ptr<LevelSelectionData>& LevelSelection::Instance = PickedLevel::data;

// The data is cloned because copying the shared_ptr would let a pick on one screen change var on
// the other. data_ is made with the object and never cleared, so the dereference needs no null
// test.
LevelSelection::LevelSelection(const LevelSelection& other)
    : NodeScript(other),
      levelSelection(other.levelSelection),
      levels(other.levels),
      levelsTwo(other.levelsTwo),
      data_(std::make_shared<LevelSelectionData>(*other.data_)) {}

int LevelSelection::var() { return pickedLevel(); }

void LevelSelection::addToVar(int delta) { addToPickedLevel(delta); }

void LevelSelection::start() {
    Instance = data_;
    engine().setTimeScale(1);
    if (inModeOne()) lockPass(levels, currentUnlock());
    else if (inModeTwo()) lockPass(levelsTwo, currentUnlock());
}

// The first `unlocked` buttons are playable and lose their padlock; later ones stop reacting to
// clicks and keep their authored look.
void LevelSelection::lockPass(const std::vector<Ref<Button>>& buttons, int unlocked) {
    for (size_t i = 0; i < buttons.size(); ++i) {
        Button* button = buttons[i].get();
        // An empty entry is skipped but still counts, so the buttons after it keep their level
        // numbers.
        if (!button) continue;
        // Both sides are signed so that 0 unlocked gives -1 and locks every button; in unsigned
        // arithmetic it would wrap and lock none. With 3 unlocked, i = 2 passes (2 > 2 is false)
        // and i = 3 is locked.
        if (static_cast<long long>(i) > static_cast<long long>(unlocked) - 1) {
            button->setEnabled(false);
            continue;
        }
        button->setEnabled(true);
        if (Node* padlock = button->node().findChild("lock")) padlock->setActive(false);
    }
}

void LevelSelection::PlaySound() {
    if (auto* menu = engine().findScript<MainMenuUIManager>()) menu->PlaySound();
}

void LevelSelection::btnSelectLevel(int levelNum) {
    PlaySound();
    engine().log().write(std::to_string(levelNum));
    if (inModeOne()) {
        Preferences::Instance().setLevel(levelNum);
        data_->var = levelNum;
    } else if (inModeTwo()) {
        Preferences::Instance().setLevelTwo(levelNum);
        data_->var = levelNum;
    }
    startRoutine(LoadingAds());
}

void LevelSelection::btn_back() {
    PlaySound();
    if (MainMenuUIManager* menu = MainMenuUIManager::Instance.get()) {
        setActive(menu->ModeSelection, true);
        setActive(menu->LevelMode1, false);
        setActive(menu->LevelMode2, false);
    }
    setActive(levelSelection, false);
    engine().system<Ads>().showRectangleBannerBottomLeft();
}

Routine LevelSelection::LoadingAds() {
    // The scene change is requested one frame after the click, once btnSelectLevel has stored the
    // pick and returned.
    co_await nextFrame();
    engine().loadScene("LoadingScene");
}

void registerLevelSelection(Registry& r) {
    r.add<LevelSelection>("LevelSelection")
        .field("levelSelection", &LevelSelection::levelSelection)
        .field("levels", &LevelSelection::levels)
        .field("levelsTwo", &LevelSelection::levelsTwo)
        .property<int>("var", [](const LevelSelection& s) { return s.ownVar(); },
                       [](LevelSelection& s, const int& v) { s.setOwnVar(v); })
        .op("btnSelectLevel", &LevelSelection::btnSelectLevel)
        .op("btn_back", &LevelSelection::btn_back)
        .op("PlaySound", &LevelSelection::PlaySound);
}

} // namespace gw
