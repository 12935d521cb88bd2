/*
 * Drives a level run from fade-in to its end and on to the next scene. LevelComplete() and
 * GameOver() each set a flag and start a routine that shows the matching panel, so a repeated call
 * does not replay it. Progress is kept in Preferences, and the buttons change it before loading a
 * scene. Tween callbacks hold references instead of raw pointers, since the image may be gone when
 * they run.
 */
#include "flow/game_manager.h"

#include "flow/game_mode.h"
#include "flow/level_manager.h"
#include "flow/node_switch.h"
#include "flow/preferences.h"
#include "platform/ads/ad_service.h"
#include "platform/core/engine.h"
#include "platform/ui/ui_tweens.h"
#include "sound/work_sounds.h"

namespace gw {

Ref<GameManager> GameManager::instance;

void GameManager::awake() {
    // A manager that wakes while another is still held leaves that one in place.
    if (!instance) instance = Ref<GameManager>(this);
}

void GameManager::start() {
    levelselectioncheck = false;
    startblackScreen();
    engine().setAudioPause(false);

    SettingsStore& store = engine().store();
    // The list is rebuilt from the enabled sources, replacing whatever was authored in it.
    sounds.clear();
    for (AudioSource* a : engine().findAll<AudioSource>())
        if (a->enabled()) sounds.push_back(Ref<AudioSource>(a));
    // A volume that was never stored reads as 0, which is silence.
    float soundVolume = store.getFloat("Sound", 0);
    for (auto& s : sounds)
        if (s) s->volume = soundVolume;
    // Set after the loop because the music source may also be in `sounds`; the music volume has to
    // win.
    if (bgSource) bgSource->volume = store.getFloat("bgMusic", 0);

    if (inPlayMode() && !levelManager)
        if (auto* lm = engine().findScript<LevelManager>()) levelManager = Ref<LevelManager>(lm);

    engine().system<Ads>().hideAllBanners();
    engine().system<Ads>().showBannerTopRight();
    WorkSounds::ensure(engine());
}

void GameManager::update() {
    if (!inModeTwo()) return;
    // Applied on every frame of mode two, so snow switched on elsewhere is switched off again at
    // the next update.
    setActive(Snow, false);
    if (!DesertSkybox.name.empty()) engine().setSky(DesertSkybox.name);
}

void GameManager::startblackScreen() {
    Image* img = blkScreen.get();
    if (!img) return;
    img->setAlpha(1);
    img->node().setActive(true);
    NodeRef node(&img->node());
    // The image stays black for half a second and clears over one more, then its node is switched
    // off about 1.5 seconds after the start.
    tweenAlpha(*img, 0, 1).setDelay(0.5f).setEase(Ease::Linear).onComplete([node] {
        setActive(node, false);
    });
}

void GameManager::blackScreen() {
    Image* img = blkScreen.get();
    if (!img) return;
    img->setAlpha(0);
    img->node().setActive(true);
    Ref<Image> ref(img);
    // One second to black, half a second held and one second back: about 2.5 seconds in all. The
    // second tween is started from the first one's completion, so the two do not compete for the
    // same alpha.
    tweenAlpha(*img, 1, 1).setEase(Ease::Linear).onComplete([ref] {
        Image* i = ref.get();
        if (!i) return;
        NodeRef node(&i->node());
        tweenAlpha(*i, 0, 1).setDelay(0.5f).setEase(Ease::Linear).onComplete([node] {
            setActive(node, false);
        });
    });
}

void GameManager::LevelComplete() {
    // Guards the unlock against repeated calls; the explosions and the routine below are outside
    // it, and the routine has its own guard.
    if (!levelselectioncheck) {
        levelselectioncheck = true;
        Preferences& prefs = Preferences::Instance();
        if (inModeOne()) {
            if (prefs.Level() >= 10) setActive(nextButton, false);
            // Only finishing the newest unlocked level opens another. With level 3 played and 3
            // unlocked, the unlock becomes 4; replaying level 2 then changes nothing. The limit of
            // 9 stops the unlock at 10.
            if (prefs.Level() == prefs.LevelUnlock() && prefs.LevelUnlock() <= 9) prefs.setLevelUnlock(prefs.LevelUnlock() + 1);
        } else if (inModeTwo()) {
            if (prefs.LevelTwo() >= 10) setActive(nextButton, false);
            if (prefs.LevelTwo() == prefs.LevelUnlockTwo() && prefs.LevelUnlockTwo() <= 9)
                prefs.setLevelUnlockTwo(prefs.LevelUnlockTwo() + 1);
        }
    }
    setActive(explosions, true);
    startRoutine(LevelCompleted());
}

Routine GameManager::LevelCompleted() {
    // Set before the first wait, so a second call made during the waits ends at once.
    if (called) co_return;
    called = true;
    co_await wait(0.5);

    // The level leaves the view; its first child (the machine) stays in the scene.
    Node* level = nullptr;
    LevelManager* lm = levelManager.get();
    if (lm && inModeOne()) level = levelEntry(engine(), lm->Levels, Preferences::Instance().Level(), "Levels");
    else if (lm && inModeTwo()) level = levelEntry(engine(), lm->LevelsTwo, Preferences::Instance().LevelTwo(), "LevelsTwo");
    if (level) {
        // The machine must be detached before the level is switched off, or it would go inactive
        // along with its parent.
        if (level->childCount() > 0) level->children().front()->detach();
        level->setActive(false);
    }

    if (congratsParticles) congratsParticles->node().setActive(true);
    // Together with the first wait, this brings the panel up about 3.5 seconds after completion.
    co_await wait(3);

    setActive(pnLevelComplete, true);
    if (Text* t = Earning.get()) tweenCounter(*t, 0, 1000, 2);
    if (Text* t = Bonus.get()) tweenCounter(*t, 0, 1500, 2);
    if (Text* t = Reward.get()) tweenCounter(*t, 0, 500, 2);
}

void GameManager::GameOver() {
    if (isOver) return;
    // Set at once, since the panel only appears a frame later and another call could come in
    // between.
    isOver = true;
    engine().log().write("Game Over Fun");
    startRoutine(waitGameOver());
}

Routine GameManager::waitGameOver() {
    co_await nextFrame();
    setActive(pnGameOver, true);
    setActive(pnGamePlay, false);
    // These count down to zero, the reverse of the counters on the level-complete panel.
    if (Text* t = EarningF.get()) tweenCounter(*t, 1000, 0, 2);
    if (Text* t = BonusF.get()) tweenCounter(*t, 1500, 0, 2);
    if (Text* t = RewardF.get()) tweenCounter(*t, 500, 0, 2);
}

void GameManager::btn_Next() {
    engine().setTimeScale(1);
    Preferences& prefs = Preferences::Instance();
    LevelManager* lm = levelManager.get();
    if (inModeOne()) {
        // Without a level manager the count is 0, so neither number advances.
        int count = lm ? static_cast<int>(lm->Levels.size()) : 0;
        // With 10 entries, level 9 moves on to 10, while level 10 stays and is loaded again. The
        // stored level and the picked level advance together, because the cut-scenes read the
        // picked one.
        if (prefs.Level() < count) {
            prefs.setLevel(prefs.Level() + 1);
            addToPickedLevel(1);
        }
    } else if (inModeTwo()) {
        int count = lm ? static_cast<int>(lm->LevelsTwo.size()) : 0;
        if (prefs.LevelTwo() < count) {
            prefs.setLevelTwo(prefs.LevelTwo() + 1);
            addToPickedLevel(1);
        }
    }
    engine().loadScene("LoadingScene");
}

void GameManager::btn_Replay() { engine().loadScene("LoadingScene"); }

void GameManager::btn_MainMenu() { startRoutine(lateMenuGo()); }

Routine GameManager::lateMenuGo() {
    setActive(pnPleaseWait, true);
    // The time scale is back at 1 before the half-second wait begins and before the menu loads.
    engine().setTimeScale(1);
    co_await wait(0.5);
    engine().loadScene("mainMenu");
}

void GameManager::btn_pause() {
    // Only the panels are swapped here; the time scale is left as it is.
    setActive(pnGamePlay, false);
    setActive(pnPause, true);
}

void GameManager::btn_resume() {
    engine().setTimeScale(1);
    setActive(pnGamePlay, true);
    setActive(pnPause, false);
    // Switches the listener back on in case it was disabled during the pause.
    if (auto* listener = engine().findScript<AudioListener>()) listener->setEnabled(true);
}

void registerGameManager(Registry& r) {
    r.add<GameManager>("GameManager")
        .field("explosions", &GameManager::explosions)
        .field("pnLevelComplete", &GameManager::pnLevelComplete)
        .field("pnGamePlay", &GameManager::pnGamePlay)
        .field("pnGameOver", &GameManager::pnGameOver)
        .field("pnPause", &GameManager::pnPause)
        .field("nextButton", &GameManager::nextButton)
        .field("pnPleaseWait", &GameManager::pnPleaseWait)
        .field("levelManager", &GameManager::levelManager)
        .field("isOver", &GameManager::isOver)
        .field("blkScreen", &GameManager::blkScreen)
        .field("congratsParticles", &GameManager::congratsParticles)
        .field("levelselectioncheck", &GameManager::levelselectioncheck)
        .field("bgSource", &GameManager::bgSource)
        .field("sounds", &GameManager::sounds)
        .field("Earning", &GameManager::Earning)
        .field("Bonus", &GameManager::Bonus)
        .field("Reward", &GameManager::Reward)
        .field("EarningF", &GameManager::EarningF)
        .field("BonusF", &GameManager::BonusF)
        .field("RewardF", &GameManager::RewardF)
        .field("Snow", &GameManager::Snow)
        .field("DesertSkybox", &GameManager::DesertSkybox)
        .field("called", &GameManager::called)
        .op("startblackScreen", &GameManager::startblackScreen)
        .op("blackScreen", &GameManager::blackScreen)
        .op("btn_Next", &GameManager::btn_Next)
        .op("btn_Replay", &GameManager::btn_Replay)
        .op("btn_MainMenu", &GameManager::btn_MainMenu)
        .op("btn_pause", &GameManager::btn_pause)
        .op("btn_resume", &GameManager::btn_resume)
        .op("LevelComplete", &GameManager::LevelComplete)
        .op("GameOver", &GameManager::GameOver);
    // The static reference outlives an engine, and awake() only claims an empty one, so it is
    // cleared at each program start.
    r.onProgramStart([](Engine&) { GameManager::instance.reset(); });
}

} // namespace gw
