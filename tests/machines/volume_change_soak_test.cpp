// Soak of the machines whose volumes change while they run: many pick-up and drop cycles with
// varied timing (moving or standing still at each moment), after each of which the machine must
// still stand on its wheels and drive. Runs the shipped content's levels.
//
// Cycles per machine: GW_SOAK_CYCLES (default 30). A longer run:
//   GW_SOAK_CYCLES=500 build/release/gw_tests --gtest_filter='VolumeChangeSoak.*'
#include <cstdlib>
#include <iostream>
#include <random>

#include <gtest/gtest.h>

#include "app/demo_player.h"
#include "machines/buildozer.h"
#include "machines/front_loader.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_components.h"
#include "support/test_world.h"

namespace gw {
namespace {

int soakCycles() {
    const char* text = std::getenv("GW_SOAK_CYCLES");
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : 30;
}

// A level of the shipped content, started as the menus would start it.
class LevelWorld : public test::TestWorld {
public:
    LevelWorld() : test::TestWorld(registerDemoPlayer) {}
    bool startLevel(int mode, int level) {
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);   // each start on a fresh data folder
        {
            Log log;
            SettingsStore store(log);
            store.open(data);
            store.setInt("agreed", 1);
            store.setInt(mode == 2 ? "levelTwo" : "level", level);
            store.flush();
        }
        BootOptions o;
        o.contentDir = GW_CONTENT_DIR;
        o.dataDir = data;
        o.startScene = "GamePlay";
        o.values["mode"] = mode;
        if (!engine->boot(o)) { ADD_FAILURE() << logText(); return false; }
        frame(60);
        return true;
    }
    void run(double seconds) { this->seconds(seconds); }
};

class VolumeChangeSoak : public ::testing::Test {
protected:
    void SetUp() override {
        seed_ = std::random_device{}();
        random_.seed(seed_);
    }
    double between(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
    bool coin() { return std::bernoulli_distribution(0.5)(random_); }

    unsigned seed_ = 0;
    std::mt19937 random_;
};

// The bulldozer: a stone is lifted onto the blade, tipped into the truck and the blade returns.
// Every other cycle the stone is solid, so it joins the machine's body while carried and leaves
// it in the truck; the machine must stay on its wheels throughout.
TEST_F(VolumeChangeSoak, TheBulldozerAlwaysDrivesAfterPickUpsAndDrops) {
    SCOPED_TRACE("seed " + std::to_string(seed_));
    LevelWorld w;
    ASSERT_TRUE(w.startLevel(2, 1));
    Node* machine = w.node("/LevelsTwo/L1/Site/Machine");
    Node* hand = w.node("/LevelsTwo/L1/Site/Machine/Arms/FrontHand");
    Node* truck = w.node("/LevelsTwo/L1/Truck");
    Node* bay = w.node("/LevelsTwo/L1/Truck/Bay");
    Node* stone = w.node("/LevelsTwo/L1/Stone");
    ASSERT_TRUE(machine && hand && truck && bay && stone);
    for (int other = 1; other <= 3; ++other)   // one stone does every cycle; the others are out of reach
        if (Node* n = w.node("/LevelsTwo/L1/Stone#" + std::to_string(other))) n->setPosition(Vec3(-80, 0.35f, -80 - 5.0f * other));
    Buildozer* blade = hand->get<Buildozer>();
    Vehicle* vehicle = machine->get<Vehicle>();
    Engine& e = *w.engine;
    const float restHeight = machine->position().y;
    const Vec3 truckHome = truck->position();
    const Vec3 bayTrigger(0, 1.5f, -0.6f);   // the Loader volume's centre in the bay's frame
    // The move that brings the truck's loading volume just over the blade's front, the truck's
    // own box still clear of the blade and what it carries (as when driving up to it).
    auto bayOnBlade = [&] {
        return hand->position() + machine->forward() * 1.3f - (bay->position() + bay->rotation() * bayTrigger);
    };

    const int cycles = soakCycles();
    for (int cycle = 0; cycle < cycles; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        // A stone in front of the blade, the truck out of the way.
        truck->setPosition(truckHome + Vec3(40, 0, 0));
        blade->index = 0;
        stone->setParent(machine->parent());
        stone->setTag("Stone");
        const bool solid = cycle % 2 == 1;
        stone->get<BoxVolume>()->setTrigger(!solid);
        stone->setPosition(hand->position() + machine->forward() * static_cast<float>(between(1.5, 3.0)) +
                           Vec3(0, 0.35f - hand->position().y, 0));
        e.setAxis("Throttle", 1);
        for (int f = 0; f < 600 && !blade->load; ++f) w.frame();
        ASSERT_TRUE(blade->load) << "the stone was never lifted";

        // Lifting: stop at once or keep rolling for a while; the truck comes at some moment.
        w.run(between(0, 0.6));
        if (coin()) e.setAxis("Throttle", 0);
        w.run(between(0, 2.5));
        ASSERT_NEAR(machine->position().y, restHeight, 0.15) << "carrying lifts the machine off its wheels (solid " << solid << ")";
        e.setAxis("Throttle", coin() ? 0.f : static_cast<float>(between(0.2, 1.0)));
        truck->setPosition(truck->position() + bayOnBlade());
        for (int f = 0; f < 240 && stone->parent() != bay; ++f) w.frame();
        if (stone->parent() != bay) {
            // Still lifting when the truck came: the tip waits for the next touch.
            truck->setPosition(truckHome + Vec3(40, 0, 0));
            w.run(2.2);
            truck->setPosition(truck->position() + bayOnBlade());
            for (int f = 0; f < 240 && stone->parent() != bay; ++f) w.frame();
        }
        ASSERT_EQ(stone->parent(), bay) << "the stone was never tipped into the truck";
        e.setAxis("Throttle", coin() ? 0.f : -0.5f);
        w.run(between(0, 2.5));
        truck->setPosition(truckHome + Vec3(40, 0, 0));
        e.setAxis("Throttle", 0);
        w.run(between(3.5, 5));   // the tip ends and the blade returns to rest

        ASSERT_TRUE(vehicle->playerControl);
        ASSERT_NEAR(machine->position().y, restHeight, 0.15) << "the machine sank onto its chassis (solid " << solid << ")";
        // It drives: forward, then back to where it can start the next cycle.
        const Vec3 before = machine->position();
        e.setAxis("Throttle", 1);
        w.run(1.5);
        ASSERT_GT(glm::distance(machine->position(), before), 1.0f) << "full throttle does not move it";
        e.setAxis("Throttle", -1);
        for (int f = 0; f < 900 && glm::dot(machine->position() - Vec3(0, 0, 0), machine->forward()) > 0; ++f) w.frame();
        e.setAxis("Throttle", 0);
        w.run(1);
    }
    std::cout << "[ figures  ] bulldozer: " << cycles << " pick-up and drop cycles (half with a solid stone)\n";
    RecordProperty("bulldozerCycles", cycles);
}

// The front loader: a stone (a solid box and a trigger) is scooped into the bucket, where its
// solid box joins the machine's body; in the drop zone the stone gets a body of its own and
// leaves the machine's. Four stones per level start, so the level restarts every four cycles.
TEST_F(VolumeChangeSoak, TheFrontLoaderAlwaysDrivesAfterScoopsAndDrops) {
    SCOPED_TRACE("seed " + std::to_string(seed_));
    const int cycles = soakCycles();
    LevelWorld w;
    Node* machine = nullptr;
    Node* bucket = nullptr;
    Node* zone = nullptr;
    FrontLoader* loader = nullptr;
    float restHeight = 0;
    Vec3 zoneHome(0);
    for (int cycle = 0; cycle < cycles; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        if (cycle % 4 == 0) {
            ASSERT_TRUE(w.startLevel(1, 4));
            w.run(10.2);   // the level's cut-scene
            machine = w.node("/Levels/L4/Site/Machine");
            bucket = w.node("/Levels/L4/Site/Machine/Arms/Bucket");
            zone = w.node("/Levels/L4/DropZone");
            ASSERT_TRUE(machine && bucket && zone);
            loader = bucket->get<FrontLoader>();
            restHeight = machine->position().y;
            zoneHome = zone->position();
            zone->setPosition(zoneHome + Vec3(0, 60, 0));
        }
        Engine& e = *w.engine;
        Node* stone = w.node("/Levels/L4/Stone");   // the first not yet dropped (dropped ones leave the level)
        ASSERT_TRUE(stone);
        loader->count = 0;
        stone->setPosition(bucket->position() + machine->forward() * static_cast<float>(between(1.5, 3.0)) +
                           Vec3(0, 0.4f - bucket->position().y, 0));
        e.setAxis("Throttle", 1);
        for (int f = 0; f < 600 && loader->stone.get() != stone; ++f) w.frame();
        ASSERT_EQ(loader->stone.get(), stone) << "the stone was never scooped";
        e.setAxis("Throttle", coin() ? 0.f : static_cast<float>(between(0.3, 1.0)));
        w.run(between(0, 1.5));
        ASSERT_NEAR(machine->position().y, restHeight, 0.15) << "carrying lifts the machine off its wheels";
        for (int f = 0; f < 300 && !loader->loaded; ++f) w.frame();
        ASSERT_TRUE(loader->loaded);
        w.run(between(0, 1.5));

        // The drop zone comes over the bucket, the wall behind it clear of the machine.
        e.setAxis("Throttle", coin() ? 0.f : 0.3f);
        zone->setPosition(bucket->position() + Vec3(0, 1 - bucket->position().y, 0));
        for (int f = 0; f < 120 && !loader->dropped; ++f) w.frame();
        ASSERT_TRUE(loader->dropped) << "the stone was never dropped";
        e.setAxis("Throttle", 0);
        w.run(between(0, 2.5));
        zone->setPosition(zoneHome + Vec3(0, 60, 0));
        w.run(between(2.5, 4));   // the bucket returns and the stone becomes solid
        stone->setPosition(Vec3(-40 - 3.0f * static_cast<float>(cycle % 4), 0.5f, -40));   // out of the way

        ASSERT_NEAR(machine->position().y, restHeight, 0.15) << "the machine sank onto its chassis";
        const Vec3 before = machine->position();
        e.setAxis("Throttle", 1);
        w.run(1.5);
        ASSERT_GT(glm::distance(machine->position(), before), 1.0f) << "full throttle does not move it";
        e.setAxis("Throttle", -1);
        w.run(1.5);
        e.setAxis("Throttle", 0);
        w.run(1);
    }
    std::cout << "[ figures  ] front loader: " << cycles << " scoop and drop cycles\n";
    RecordProperty("frontLoaderCycles", cycles);
}

} // namespace
} // namespace gw
