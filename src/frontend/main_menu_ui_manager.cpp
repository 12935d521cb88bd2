/*
 * Switches the menu's panels in answer to button clicks and keeps the advertising banners in step
 * with them. start resets engine state and publishes the menu as Instance, through which
 * LevelSelection reaches the panels on its way back. Choosing a mode writes the flow's shared mode
 * and opens the matching page of levels. The remaining handlers open dialogs or links, quit, or go
 * straight to the loading scene.
 */
#include "frontend/main_menu_ui_manager.h"

#include "flow/game_mode.h"
#include "flow/node_switch.h"
#include "flow/preferences.h"
#include "frontend/outward_links.h"
#include "platform/ads/ad_service.h"
#include "platform/core/engine.h"

namespace gw {

// Bound to the flow's variable, so a write here is a write to GameMode::mode and there is no copy
// to keep in step.
int& MainMenuUIManager::mode = GameMode::mode;
Ref<MainMenuUIManager> MainMenuUIManager::Instance;

void MainMenuUIManager::start() {
    // Audio pause and time scale belong to the engine, not to the scene, so values set during play
    // are put back here.
    engine().setAudioPause(false);
    engine().setTimeScale(1);
    Instance = Ref<MainMenuUIManager>(this);
    // Hiding comes first; the other way round it would remove the banner just shown.
    engine().system<Ads>().hideAllBanners();
    engine().system<Ads>().showBannerTopRight();
}

void MainMenuUIManager::PlaySound() {
    // With no click player assigned the handlers still work, only silently.
    if (AudioSource* click = BtnClickClip.get()) click->play();
}

void MainMenuUIManager::btn_Play() {
    PlaySound();
    setActive(MainMenu, false);
    setActive(ModeSelection, true);
    // This banner goes with the mode choice: modeBack and chooseMode both hide it on leaving, and
    // LevelSelection::btn_back shows it again on return.
    engine().system<Ads>().showRectangleBannerBottomLeft();
}

void MainMenuUIManager::modeBack() {
    setActive(MainMenu, true);
    setActive(ModeSelection, false);
    engine().system<Ads>().hideBottomLeftBanner();
}

void MainMenuUIManager::Mode1() { chooseMode(1, LevelMode1); }

void MainMenuUIManager::Mode2() { chooseMode(2, LevelMode2); }

void MainMenuUIManager::chooseMode(int gameMode, const NodeRef& page) {
    PlaySound();
    // Set before the panels open, because LevelSelection::start chooses its list of buttons by the
    // mode.
    mode = gameMode;
    setActive(ModeSelection, false);
    setActive(LevelSelectionPanel, true);
    // The panel is shared, so the page is switched on separately. LevelSelection::btn_back
    // switches both pages off again, which keeps the other mode's page from showing next time.
    setActive(page, true);
    engine().system<Ads>().hideBottomLeftBanner();
    engine().system<Ads>().showInterstitial();
}

// The title panel is left as it is. The banner shown here is taken down by
// Settings::CloseSettings, not by this class.
void MainMenuUIManager::btn_Settings() {
    PlaySound();
    setActive(settings_Panel, true);
    engine().system<Ads>().showRectangleBannerBottomLeft();
}

void MainMenuUIManager::btn_Exit() {
    PlaySound();
    setActive(exit_Panel, true);
    engine().system<Ads>().showRectangleBannerBottomLeft();
}

void MainMenuUIManager::btn_Exit_Yes() {
    PlaySound();
    engine().quit();
}

void MainMenuUIManager::btn_Exit_No() {
    PlaySound();
    setActive(exit_Panel, false);
    // btn_Exit does not hide the title panel, so this only matters if something else has switched
    // it off.
    setActive(MainMenu, true);
    engine().system<Ads>().hideBottomLeftBanner();
}

void MainMenuUIManager::btn_More_Fun() {
    PlaySound();
    engine().openLink(links::moreGames());
}

void MainMenuUIManager::btn_RateUs() {
    PlaySound();
    engine().openLink(links::rateUs());
}

void MainMenuUIManager::btn_Pricavy() {
    PlaySound();
    engine().openLink(links::menuPrivacy());
}

// The scene change takes effect after this frame, so the stored level is in place when the
// loading scene starts.
void MainMenuUIManager::free() {
    PlaySound();
    engine().loadScene("LoadingScene");
    Preferences::Instance().setLevel(kFreePlayLevel);
}

void registerMainMenu(Registry& r) {
    r.add<MainMenuUIManager>("MainMenuUIManager")
        .field("BtnClickClip", &MainMenuUIManager::BtnClickClip)
        .field("MainMenu", &MainMenuUIManager::MainMenu)
        .field("ModeSelection", &MainMenuUIManager::ModeSelection)
        .field("LevelSelectionPanel", &MainMenuUIManager::LevelSelectionPanel)
        .field("LevelMode1", &MainMenuUIManager::LevelMode1)
        .field("LevelMode2", &MainMenuUIManager::LevelMode2)
        .field("exit_Panel", &MainMenuUIManager::exit_Panel)
        .field("settings_Panel", &MainMenuUIManager::settings_Panel)
        .op("btn_Play", &MainMenuUIManager::btn_Play)
        .op("modeBack", &MainMenuUIManager::modeBack)
        .op("Mode1", &MainMenuUIManager::Mode1)
        .op("Mode2", &MainMenuUIManager::Mode2)
        .op("btn_Settings", &MainMenuUIManager::btn_Settings)
        .op("btn_Exit", &MainMenuUIManager::btn_Exit)
        .op("btn_Exit_Yes", &MainMenuUIManager::btn_Exit_Yes)
        .op("btn_Exit_No", &MainMenuUIManager::btn_Exit_No)
        .op("btn_More_Fun", &MainMenuUIManager::btn_More_Fun)
        .op("btn_RateUs", &MainMenuUIManager::btn_RateUs)
        .op("btn_Pricavy", &MainMenuUIManager::btn_Pricavy)
        .op("free", &MainMenuUIManager::free)
        .op("PlaySound", &MainMenuUIManager::PlaySound);
    // Instance is static and outlives a scene, so it is emptied when a program starts and cannot
    // carry over a menu from before.
    r.onProgramStart([](Engine&) { MainMenuUIManager::Instance.reset(); });
}

} // namespace gw
