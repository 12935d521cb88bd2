#pragma once
// The player's persistent progress: per game mode the current level and the highest unlocked
// level, plus a few values stored and reloaded as they are. Every change writes all ten keys to
// the settings store and flushes it, so progress survives an abrupt end.
#include <cstdint>
#include <memory>

namespace gw {

class SettingsStore;
class Registry;

class Preferences {
public:
    static Preferences& Instance();     // created and loaded on first use

    int Level() const { return _level; }
    int LevelTwo() const { return _levelTwo; }
    int LevelUnlock() const { return _levelUnlock; }
    int LevelUnlockTwo() const { return _levelUnlockTwo; }
    int Score() const { return _score; }
    int RateUs() const { return _rateUs; }
    int SwordSelected() const { return _SwordSelected; }
    int Sword1Unlock() const { return _Sword1Unlock; }
    int Sword2Unlock() const { return _Sword2Unlock; }
    int Control() const { return _control; }

    void setLevel(int v) { _level = v; Save(); }
    void setLevelTwo(int v) { _levelTwo = v; Save(); }
    void setLevelUnlock(int v) { _levelUnlock = v; Save(); }
    void setLevelUnlockTwo(int v) { _levelUnlockTwo = v; Save(); }
    void setScore(int v) { _score = v; Save(); }
    void setRateUs(int v) { _rateUs = v; Save(); }
    void setSwordSelected(int v) { _SwordSelected = v; Save(); }
    void setSword1Unlock(int v) { _Sword1Unlock = v; Save(); }
    void setSword2Unlock(int v) { _Sword2Unlock = v; Save(); }
    void setControl(int v) { _control = v; Save(); }

    // Erases every key of the settings store, flushes, and reloads the defaults.
    void Reset();

    // Program start: no object yet; the store of the new program.
    static void programStart(SettingsStore& store);

private:
    Preferences() = default;
    void Load();
    void Save();

    int _level = 1;            // current level of GameMode 1, from 1
    int _levelTwo = 1;         // current level of GameMode 2
    int _levelUnlock = 1;      // highest unlocked level of GameMode 1
    int _levelUnlockTwo = 1;   // highest unlocked level of GameMode 2
    int _score = 0;
    int _rateUs = 1;
    int _SwordSelected = 1;
    int _Sword1Unlock = 0;
    int _Sword2Unlock = 0;
    int _control = 1;

    static std::unique_ptr<Preferences> _instance;
    static SettingsStore* store_;
};

} // namespace gw
