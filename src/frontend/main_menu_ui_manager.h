#pragma once
// Main menu and mode choice: the title panel, the choice between the two game modes, the entry
// into level selection, the settings panel, the exit dialog, three outward links and the
// free-play entry. It chooses GameMode, the level flow's program state (flow/game_mode.h): 0 from
// program start until a mode is chosen, then 1 or 2; never stored. Every handler but modeBack plays
// the click sound first.
#include "platform/core/component.h"
#include "platform/core/components.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;

class MainMenuUIManager : public NodeScript {
public:
    static Ref<MainMenuUIManager> Instance;   // the menu of the running menu scene
    Ref<AudioSource> BtnClickClip;     // player of the button-click sound
    static int& mode;                  // GameMode: the flow's GameMode::mode itself
    NodeRef MainMenu;                  // the title panel
    NodeRef ModeSelection;             // the mode-choice panel
    NodeRef LevelSelectionPanel;       // the level-selection panel, shared by both modes
    NodeRef LevelMode1;                // the page of mode 1's level buttons
    NodeRef LevelMode2;                // the page of mode 2's level buttons
    NodeRef exit_Panel;                // the exit confirmation dialog
    NodeRef settings_Panel;            // the audio settings panel

    static constexpr int kFreePlayLevel = 11;   // mode 1's level that `free` starts

    void start() override;

    void btn_Play();
    void modeBack();
    void Mode1();
    void Mode2();
    void btn_Settings();
    void btn_Exit();
    void btn_Exit_Yes();
    void btn_Exit_No();
    void btn_More_Fun();
    void btn_RateUs();
    void btn_Pricavy();
    void free();
    void PlaySound();

private:
    void chooseMode(int gameMode, const NodeRef& page);
};

void registerMainMenu(Registry& registry);

} // namespace gw
