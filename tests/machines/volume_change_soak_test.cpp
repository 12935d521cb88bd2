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
        o.mode = mode;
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

} // namespace
} // namespace gw
