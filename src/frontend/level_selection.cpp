#include "frontend/level_selection.h"

#include <string>

#include "flow/preferences.h"
#include "frontend/main_menu_ui_manager.h"
#include "platform/ads/ad_service.h"
#include "platform/core/engine.h"

namespace gw {

std::shared_ptr<LevelSelectionData> LevelSelection::Instance;

LevelSelection::LevelSelection(const LevelSelection& other)
    : NodeScript(other),
      levelSelection(other.levelSelection),
      levels(other.levels),
      levelsTwo(other.levelsTwo),
      data_(std::make_shared<LevelSelectionData>(*other.data_)) {}

int LevelSelection::var() { return Instance ? Instance->var : currentLevel(); }

void LevelSelection::addToVar(int delta) {
    if (Instance) Instance->var += delta;
}

void LevelSelection::start() {
    Instance = data_;
    engine().setTimeScale(1);
    if (MainMenuUIManager::mode == 1) lockPass(levels, Preferences::Instance().LevelUnlock());
    else if (MainMenuUIManager::mode == 2) lockPass(levelsTwo, Preferences::Instance().LevelUnlockTwo());
}

// The first `unlocked` buttons are playable and lose their padlock; later ones stop reacting to
// clicks and keep their authored look.
void LevelSelection::lockPass(const std::vector<Ref<Button>>& buttons, int unlocked) {
    for (size_t i = 0; i < buttons.size(); ++i) {
        Button* button = buttons[i].get();
        if (!button) continue;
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
    if (MainMenuUIManager::mode == 1) {
        Preferences::Instance().setLevel(levelNum);
        data_->var = levelNum;
    } else if (MainMenuUIManager::mode == 2) {
        Preferences::Instance().setLevelTwo(levelNum);
        data_->var = levelNum;
    }
    startRoutine(LoadingAds());
}

void LevelSelection::btn_back() {
    PlaySound();
    if (MainMenuUIManager* menu = MainMenuUIManager::Instance.get()) {
        setShown(menu->ModeSelection, true);
        setShown(menu->LevelMode1, false);
        setShown(menu->LevelMode2, false);
    }
    setShown(levelSelection, false);
    engine().system<Ads>().showRectangleBannerBottomLeft();
}

Routine LevelSelection::LoadingAds() {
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
    r.onProgramStart([](Engine&) { LevelSelection::Instance.reset(); });
}

} // namespace gw
