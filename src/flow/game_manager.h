#pragma once
// The life of one level run in the gameplay scene: fade-in, audio volumes and banner ads at the
// start, the four panels (in play, pause, complete, game over), the one-time unlock on completion
// with its celebration and reward counters, and the buttons that go on from there.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/components.h"
#include "platform/core/refs.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"

namespace gw {

class LevelManager;

class GameManager : public NodeScript {
public:
    NodeRef explosions;                // effect node, activated on completion
    NodeRef pnLevelComplete;           // level-complete panel
    NodeRef pnGamePlay;                // in-play panel
    NodeRef pnGameOver;                // game-over panel
    NodeRef pnPause;                   // pause panel
    NodeRef nextButton;                // the Next button's node
    NodeRef pnPleaseWait;              // shown while returning to the main menu
    Ref<LevelManager> levelManager;    // found on the first frame when not authored
    bool isOver = false;               // the failure has been handled
    Ref<Image> blkScreen;              // full-screen black image for fades
    Ref<Particles> congratsParticles;  // celebration particles
    bool levelselectioncheck = false;  // the unlock of this completion has been done
    Ref<AudioSource> bgSource;         // background music
    std::vector<Ref<AudioSource>> sounds;   // the scene's active audio sources at the first frame
    Ref<Text> Earning, Bonus, Reward;       // counters of the level-complete panel
    Ref<Text> EarningF, BonusF, RewardF;    // counters of the game-over panel
    NodeRef Snow;                      // snow effect, off in GameMode 2
    MaterialRef DesertSkybox;          // sky of GameMode 2
    bool called = false;               // the completion routine has run

    static Ref<GameManager> instance;  // the current gameplay scene's manager

    void awake() override;
    void start() override;
    void update() override;

    void startblackScreen();
    void blackScreen();
    void btn_Next();
    void btn_Replay();
    void btn_MainMenu();
    void btn_pause();
    void btn_resume();
    void LevelComplete();
    void GameOver();

private:
    Routine LevelCompleted();
    Routine waitGameOver();
    Routine lateMenuGo();
};

void registerGameManager(Registry& registry);

} // namespace gw
