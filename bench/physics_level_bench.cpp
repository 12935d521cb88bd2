// A level-sized world through the engine: 200 dynamic crates, 20 kinematic movers driven by
// scripts or tweens (some sweeping through the crates and the triggers), 50 trigger zones with
// listening scripts (ten of them holding crates, so stays flow every step), 3 driven vehicles
// and 300 props without physics. Reported: the cost of one physics step with its glue and
// contact delivery, and of a whole frame holding one step.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_system.h"
#include "support/test_world.h"

namespace gw {
namespace {

// Circles its start point in the physics step, as a machine script moving a kinematic part.
class Circler : public NodeScript {
public:
    float radius = 6;
    float speed = 0.6f;   // radians per second
    void start() override { centre_ = node().position(); }
    void fixedUpdate() override {
        angle_ += speed * engine().fixedDeltaTime();
        node().setPosition(centre_ + Vec3(std::cos(angle_) * radius, 0, std::sin(angle_) * radius));
    }

private:
    Vec3 centre_{0.f};
    float angle_ = 0;
};

// Counts the contacts it hears, as the game's zone scripts compare tags.
class ZoneCounter : public NodeScript {
public:
    int count = 0;
    void onTriggerEnter(Node& o) override { count += o.tag() == "Player"; }
    void onTriggerStay(Node& o) override { count += o.tag() == "Player"; }
    void onTriggerExit(Node&) override { --count; }
    void onCollisionEnter(Node&) override { ++count; }
};

void registerLevelScripts(Registry& r) {
    r.add<Circler>("Circler").field("radius", &Circler::radius).field("speed", &Circler::speed);
    r.add<ZoneCounter>("ZoneCounter").field("count", &ZoneCounter::count);
}

std::string vec(float x, float y, float z) { return "[" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) + "]"; }

std::string levelNodes() {
    std::string s = R"([{"name":"Ground","position":[0,-0.5,0],"components":[{"type":"BoxVolume","fields":{"size":[400,1,400]}}]})";
    // 200 crates in ten rows of twenty, every second one on another.
    for (int i = 0; i < 200; ++i) {
        float x = static_cast<float>(i % 20) * 2.5f - 25.f, z = static_cast<float>((i / 20) % 10) * 2.5f - 12.f;
        float y = 0.5f + (i % 2 ? 1.05f : 0.f);
        if (i % 2) { x = static_cast<float>((i - 1) % 20) * 2.5f - 25.f; }
        s += R"(,{"name":"Crate","tag":"Crate","position":)" + vec(x, y, z) +
             R"(,"components":[{"type":"Body","fields":{"mass":20}},{"type":"BoxVolume"},{"type":"MeshRenderer"}]})";
    }
    // 20 kinematic movers: 12 circle by script through the crates, 8 slide by tween.
    for (int i = 0; i < 20; ++i) {
        std::string comps = R"([{"type":"Body","fields":{"kinematic":true}},{"type":"BoxVolume","fields":{"size":[1.5,1,1.5]}})";
        if (i < 12) comps += R"(,{"type":"Circler","fields":{"radius":)" + std::to_string(4 + i) + "}}";
        else comps += R"(,{"type":"TweenAnimation","fields":{"property":"localX","to":[)" + std::to_string(30 + i) +
                      R"(],"duration":4,"loop":"yoyo","ease":"Linear"}})";
        s += R"(,{"name":"Mover","tag":"Player","position":)" + vec(i < 12 ? 0.f : -30.f, 0.6f, i < 12 ? 0.f : 20.f + static_cast<float>(i)) +
             ",\"components\":" + comps + "]}";
    }
    // 50 trigger zones: ten over crates, the rest along the movers' paths and beyond.
    for (int i = 0; i < 50; ++i) {
        Vec3 p = i < 10 ? Vec3(static_cast<float>(i) * 5.f - 25.f, 1.f, -12.f) : Vec3(static_cast<float>(i % 10) * 6.f - 30.f, 1.f, 20.f + static_cast<float>(i / 10) * 4.f);
        s += R"(,{"name":"Zone","position":)" + vec(p.x, p.y, p.z) +
             R"(,"components":[{"type":"BoxVolume","fields":{"size":[3,2,3],"trigger":true}},{"type":"ZoneCounter"}]})";
    }
    // 3 vehicles driving circles out in the open, with a cab child volume each.
    for (int i = 0; i < 3; ++i)
        s += R"(,{"name":"Truck","tag":"Player","position":)" + vec(60.f + static_cast<float>(i) * 20.f, 1.2f, 60.f) +
             R"(,"components":[{"type":"Body","fields":{"mass":1500}},{"type":"BoxVolume","fields":{"size":[2.2,1.2,5]}},{"type":"Vehicle","fields":{"playerControl":true}},{"type":"ZoneCounter"}],
                "children":[{"name":"Cab","position":[0,1,1.5],"components":[{"type":"BoxVolume","fields":{"size":[2,1,1.5]}}]}]})";
    // 300 props without physics, in groups.
    s += R"(,{"name":"Props","children":[)";
    for (int g = 0; g < 30; ++g) {
        s += std::string(g ? "," : "") + R"({"name":"Group","children":[)";
        for (int k = 0; k < 10; ++k) s += std::string(k ? "," : "") + R"({"name":"Prop","components":[{"type":"MeshRenderer"}]})";
        s += "]}";
    }
    return s + "]}]";
}

struct Level {
    test::TestWorld w{registerLevelScripts};
    Level() {
        w.scene("Level", levelNodes());
        if (!w.start()) throw std::runtime_error(w.logText());
        w.engine->setAxis("Throttle", 1);
        w.engine->setAxis("Steer", 0.4f);
        for (int i = 0; i < 100; ++i) w.engine->frame(0.02);   // two seconds: crates settle, machines get going
    }
};

// One physics step with its glue and delivery: sync in, Bullet, sync out, contacts, particles.
void BM_EngineLevelPhysicsStep(benchmark::State& state) {
    Level level;
    Engine& e = *level.w.engine;
    std::vector<Circler*> circlers = e.findAll<Circler>();
    for (auto _ : state) {
        for (Circler* c : circlers) c->fixedUpdate();   // the scripted movers; the tweened ones stand
        e.system<PhysicsSystem>().step(0.02f);
    }
}
BENCHMARK(BM_EngineLevelPhysicsStep)->Unit(benchmark::kMicrosecond);

// A whole frame holding one physics step: step hooks, the step, frame hooks, tweens, rigs.
void BM_EngineLevelFrame(benchmark::State& state) {
    Level level;
    for (auto _ : state) level.w.engine->frame(0.02);
}
BENCHMARK(BM_EngineLevelFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace gw
