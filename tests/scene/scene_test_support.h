#pragma once
// Shared pieces of the scene-script tests: stand-ins for the mission interface of the level flow
// (they write each call they get to the log), a counter to aim ActionLists at, and store setup.
#include <algorithm>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/settings_store.h"
#include "support/test_world.h"

namespace gw::scene_test {

// "ProgressBar.Progress N", "MissionAI.UpdateMe X", "MissionUI.openCustomBriefing TEXT".
class StandInProgressBar : public NodeScript {
public:
    void Progress(int completeValue) { engine().log().write("ProgressBar.Progress " + std::to_string(completeValue)); }
};
class StandInMissionAI : public NodeScript {
public:
    void UpdateMe(float value) { engine().log().write("MissionAI.UpdateMe " + fmtNumber(value)); }
    static std::string fmtNumber(float v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    }
};
class StandInMissionUI : public NodeScript {
public:
    void openCustomBriefing(std::string customText) { engine().log().write("MissionUI.openCustomBriefing " + customText); }
};
// Writes "counted" for every Add.
class CallCounter : public NodeScript {
public:
    void Add() { engine().log().write("counted"); }
};

inline void registerStandIns(Registry& r) {
    r.add<StandInProgressBar>("ProgressBar").op("Progress", &StandInProgressBar::Progress);
    r.add<StandInMissionAI>("MissionAI").op("UpdateMe", &StandInMissionAI::UpdateMe);
    r.add<StandInMissionUI>("MissionUI").op("openCustomBriefing", &StandInMissionUI::openCustomBriefing);
    r.add<CallCounter>("CallCounter").op("Add", &CallCounter::Add);
}

// Writes an int to the settings file before the program starts.
inline void storeInt(test::TestWorld& w, const std::string& key, int value) {
    SettingsStore s(w.engine->log());
    s.open(w.data);
    s.setInt(key, value);
    s.flush();
}

inline int logCount(const test::TestWorld& w, const std::string& line) {
    const auto& lines = w.engine->log().lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// Lines that start with prefix, in order.
inline std::vector<std::string> logWith(const test::TestWorld& w, const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& l : w.engine->log().lines())
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

// Runs frames until pred holds or `seconds` of game time pass; true if it held.
template <class Pred> bool runUntil(test::TestWorld& w, double seconds, Pred pred) {
    double end = w.engine->time() + seconds;
    while (!pred()) {
        if (w.engine->time() >= end) return false;
        w.frame();
    }
    return true;
}

} // namespace gw::scene_test
