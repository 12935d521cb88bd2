#pragma once
// Shared pieces of the machine tests: a stand-in mission script that records the progress it is
// given, a world that registers it, and small helpers to move pieces into volumes.
#include <string>
#include <vector>

#include "flow/game_manager.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_components.h"
#include "support/test_world.h"

namespace gw::contact_machines_test {

// Records every UpdateMe call, as the scene's mission script would receive them.
class MissionRecorder : public NodeScript {
public:
    std::vector<float> values;
    std::vector<bool> completedBefore;   // per call: the level completion had been requested
    void UpdateMe(float v) {
        values.push_back(v);
        completedBefore.push_back(GameManager::instance && GameManager::instance->levelselectioncheck);
    }
};

inline void registerRecorder(Registry& r) { r.add<MissionRecorder>("MissionAI").op("UpdateMe", &MissionRecorder::UpdateMe); }

// A flat ground, a game manager and the recorder, plus the machine's own nodes.
inline std::string withStage(const std::string& nodes) {
    return R"([
      {"name":"Ground","position":[0,-0.5,0],"components":[{"type":"BoxVolume","fields":{"size":[200,1,200]}}]},
      {"name":"Manager","components":[{"type":"GameManager"}]},
      {"name":"Mission","components":[{"type":"MissionAI"}]},)" + nodes + "]";
}

class MachineWorld : public test::TestWorld {
public:
    MachineWorld() : test::TestWorld(registerRecorder) {}

    std::vector<float> progress() const {
        auto* m = engine->findScript<MissionRecorder>();
        return m ? m->values : std::vector<float>{};
    }
    bool levelCompleted() const {
        auto* gm = engine->findScript<GameManager>();
        return gm && gm->levelselectioncheck;
    }
    // Puts a node at another node's world position (its volume follows at the next physics step).
    void moveOnto(const std::string& path, const std::string& target, Vec3 offset = Vec3(0)) {
        Node* n = node(path);
        Node* t = node(target);
        ASSERT_TRUE(n && t) << path << " onto " << target;
        n->setPosition(t->position() + offset);
    }
    void moveAway(const std::string& path) {
        Node* n = node(path);
        ASSERT_TRUE(n) << path;
        n->setPosition(Vec3(50, 0.5f, 50));
    }
    Body* body(const std::string& path) const { return node(path)->get<Body>(); }
    bool frozen(const std::string& path) const { return body(path)->freeze.size() == 6; }
};

} // namespace gw::contact_machines_test
