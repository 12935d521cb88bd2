// One physics step of a level-sized world: 200 dynamic bodies (boxes and stone hulls, some
// stacked), 20 kinematic platforms sweeping through them, 50 triggers (30 static zones, 20 riding
// on the platforms) and 3 vehicles driving circles.
#include "platform/physics/physics_world.h"
#include "platform/physics/primitive_shapes.h"

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>

namespace gw {
namespace {

constexpr float kDt = 0.02f;
const glm::quat kIdentity(1, 0, 0, 0);

PhysicsWorld::VolumeDesc box(glm::vec3 size, bool trigger = false) {
    PhysicsWorld::VolumeDesc desc;
    desc.size = size;
    desc.trigger = trigger;
    return desc;
}

PhysicsWorld::VolumeDesc hull(const char* mesh) {
    PhysicsWorld::VolumeDesc desc;
    desc.kind = PhysicsWorld::VolumeDesc::Kind::Hull;
    desc.hullPoints = primitivePoints(mesh);
    return desc;
}

class Level {
public:
    Level() {
        world.addVolume(0, box({200, 1, 200}), {0, -0.5f, 0}, kIdentity, glm::vec3(1));
        for (int i = 0; i < 8; ++i)  // walls around the yard
            world.addVolume(0, box({40, 3, 1}), {std::cos(float(i)) * 60, 1.5f, std::sin(float(i)) * 60},
                            glm::angleAxis(float(i), glm::vec3(0, 1, 0)), glm::vec3(1));
        addPile();
        addPlatforms();
        for (int i = 0; i < 30; ++i)
            world.addVolume(0, box({4, 2, 4}, true), {-45 + 3.0f * float(i), 1, (i % 2) ? 20.0f : -20.0f}, kIdentity, glm::vec3(1));
        addVehicles();
    }

    void step() {
        ++tick;
        for (std::size_t i = 0; i < platforms.size(); ++i) {
            const float angle = 0.01f * float(tick) + 0.3f * float(i);
            const float radius = 8.0f + float(i % 5) * 6.0f;
            world.setBodyPose(platforms[i], {radius * std::cos(angle), 0.6f, radius * std::sin(angle)},
                              glm::angleAxis(-angle, glm::vec3(0, 1, 0)));
        }
        for (PhysicsWorld::Handle v : vehicles) world.setVehicleInput(v, 1, 0.4f);
        world.step(kDt);
    }

    PhysicsWorld world;

private:
    // 200 bodies on a grid; every fifth one sits on top of its neighbour.
    void addPile() {
        for (int i = 0; i < 200; ++i) {
            const float x = -38 + 4.0f * float(i % 20), z = -18 + 4.0f * float((i / 20) % 10);
            const bool stacked = i % 5 == 4;
            const glm::vec3 position{stacked ? x - 4.0f : x, stacked ? 1.6f : 0.5f, z};
            PhysicsWorld::BodyDesc desc;
            desc.mass = 5 + float(i % 7);
            const PhysicsWorld::Handle body = world.addBody(desc, position, glm::angleAxis(0.1f * float(i), glm::vec3(0, 1, 0)));
            if (i % 2)
                world.addVolume(body, box({1, 1, 1}), glm::vec3(0), kIdentity, glm::vec3(0.9f));
            else
                world.addVolume(body, hull("cylinder"), glm::vec3(0), kIdentity, {0.9f, 0.45f, 0.9f});
        }
    }

    void addPlatforms() {
        PhysicsWorld::BodyDesc desc;
        desc.kinematic = true;
        for (int i = 0; i < 20; ++i) {
            const PhysicsWorld::Handle body = world.addBody(desc, {0, 0.6f, 0}, kIdentity);
            world.addVolume(body, box({3, 1.2f, 0.5f}), glm::vec3(0), kIdentity, glm::vec3(1));
            world.addVolume(body, box({3, 2, 2}, true), {0, 0.5f, 1.5f}, kIdentity, glm::vec3(1));
            platforms.push_back(body);
        }
    }

    void addVehicles() {
        for (int i = 0; i < 3; ++i) {
            PhysicsWorld::BodyDesc desc;
            desc.mass = 1500;
            const PhysicsWorld::Handle body = world.addBody(desc, {-20.0f + 20.0f * float(i), 1, 40}, kIdentity);
            PhysicsWorld::VolumeDesc chassis = box({2.2f, 1, 4.5f});
            chassis.center = {0, 0.5f, 0};
            world.addVolume(body, chassis, glm::vec3(0), kIdentity, glm::vec3(1));
            world.addVolume(body, box({2, 1.2f, 1.5f}), {0, 1.6f, 1.4f}, kIdentity, glm::vec3(1));
            vehicles.push_back(world.addVehicle(body, {}));
        }
    }

    std::vector<PhysicsWorld::Handle> platforms;
    std::vector<PhysicsWorld::Handle> vehicles;
    long tick = 0;
};

// Steady play: the level has settled for 2 s; the platforms keep stirring the pile.
void BM_PhysicsLevelStep(benchmark::State& state) {
    auto level = std::make_unique<Level>();
    for (int i = 0; i < 100; ++i) level->step();
    for (auto _ : state) level->step();
    state.counters["contacts"] = double(level->world.solidContacts().size());
    state.counters["overlaps"] = double(level->world.triggerOverlaps().size());
}
BENCHMARK(BM_PhysicsLevelStep)->Unit(benchmark::kMicrosecond);

// The first second after loading: everything is awake and settling.
void BM_PhysicsLevelFirstSecond(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<Level>();
        state.ResumeTiming();
        for (int i = 0; i < 50; ++i) level->step();
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_PhysicsLevelFirstSecond)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace gw
