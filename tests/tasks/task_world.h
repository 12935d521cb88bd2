#pragma once
// Fixture of the mission-task tests: a TestWorld with small stand-ins for the scripts the tasks
// report to (mission bar, briefing, progress bar, excavator controller), each recording what it
// was told, and the stored level numbers written before the program start.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "flow/game_manager.h"
#include "platform/core/settings_store.h"
#include "support/test_world.h"

namespace gw::test {

// Records UpdateMe values, and whether the level had been completed when each one came.
class MissionAIStandIn : public NodeScript {
public:
    std::vector<float> values;
    std::vector<bool> completedBefore;
    void UpdateMe(float v) {
        values.push_back(v);
        GameManager* gm = GameManager::instance.get();
        completedBefore.push_back(gm && gm->levelselectioncheck);
    }
};

class ProgressBarStandIn : public NodeScript {
public:
    std::vector<int> calls;
    void Progress(int percent) { calls.push_back(percent); }
};

class MissionUIStandIn : public NodeScript {
public:
    std::vector<std::string> briefings;
    void openCustomBriefing(std::string text) { briefings.push_back(text); }
};

// The excavator controller's fields that the grapple uses.
class ExcavatorStandIn : public NodeScript {
public:
    int StateHand = 0;
    NodeRef grappleleft, grappleright;
    bool picked = false;
};

inline void registerStandIns(Registry& r) {
    r.add<MissionAIStandIn>("MissionAI").op("UpdateMe", &MissionAIStandIn::UpdateMe);
    r.add<ProgressBarStandIn>("ProgressBar").op("Progress", &ProgressBarStandIn::Progress);
    r.add<MissionUIStandIn>("MissionUI").op("openCustomBriefing", &MissionUIStandIn::openCustomBriefing);
    r.add<ExcavatorStandIn>("ExcavatorControl")
        .field("StateHand", &ExcavatorStandIn::StateHand)
        .field("grappleleft", &ExcavatorStandIn::grappleleft)
        .field("grappleright", &ExcavatorStandIn::grappleright)
        .field("picked", &ExcavatorStandIn::picked);
}

// Root nodes every task fixture has: the level manager's stand-ins and the camera rig.
inline const char* kReportNodes =
    R"({"name":"Manager","components":[{"type":"GameManager"},{"type":"MissionAI"},{"type":"ProgressBar"},{"type":"MissionUI"}]},
       {"name":"Cam","components":[{"type":"CameraRig"}]})";

class TaskWorld : public TestWorld {
public:
    TaskWorld() : TestWorld(registerStandIns) {}

    // Writes the stored level numbers that the next start reads.
    void levels(int level, int levelTwo = 1) {
        SettingsStore s(engine->log());
        s.open(data);
        s.setInt("level", level);
        s.setInt("levelTwo", levelTwo);
        s.flush();
    }
    // A scene with the report nodes followed by `nodes` (JSON objects, comma separated).
    void taskScene(const std::string& nodes) { scene("GamePlay", "[" + std::string(kReportNodes) + "," + nodes + "]"); }

    MissionAIStandIn& mission() const { return *engine->findScript<MissionAIStandIn>(); }
    ProgressBarStandIn& progressBar() const { return *engine->findScript<ProgressBarStandIn>(); }
    MissionUIStandIn& missionUI() const { return *engine->findScript<MissionUIStandIn>(); }
    bool completed() const {
        GameManager* gm = GameManager::instance.get();
        return gm && gm->levelselectioncheck;
    }
    template <class T> T& script(const std::string& path) const { return *node(path)->get<T>(); }
    int warnings() const {
        int n = 0;
        for (auto& l : engine->log().lines()) n += l.rfind("warning: ", 0) == 0;
        return n;
    }
};

// The local rotation is the one of these Euler angles (compared as rotations, so gimbal-locked
// angles match too); tol in degrees.
inline void expectEuler(const Node& n, Vec3 expected, float tol = 0.1f) {
    float dot = std::abs(glm::dot(n.localRotation(), eulerToQuat(expected)));
    float degrees = glm::degrees(2.f * std::acos(std::min(1.f, dot)));
    EXPECT_LT(degrees, tol) << n.path() << " is at " << n.localEulerAngles().x << ", " << n.localEulerAngles().y << ", "
                            << n.localEulerAngles().z;
}

} // namespace gw::test
