// Falling sand raises the "UpComing" pile once, by level, and reports it to the progress bar.
#include <gtest/gtest.h>

#include "platform/physics/physics_components.h"
#include "platform/physics/physics_system.h"
#include "scene_test_support.h"

namespace gw {
namespace {

// Delivers particle hits directly to the physics system, so no sand has to be simulated, and then
// follows the pile's height, its collider and the log over game time. The first hit in level 7 or
// 9 switches the collider off and starts a timed rise, whose arrival sends the progress report.
const char* kSandScene = R"([
  {"name":"Bar","components":[{"type":"ProgressBar"}]},
  {"name":"Chute","components":[{"type":"Particles","fields":{"preset":"sand","collision":true}},{"type":"SandParticles"}]},
  {"name":"UpComing","position":[0,2,0],"components":[{"type":"BoxVolume"}]},
  {"name":"Ground","components":[{"type":"BoxVolume"}]}])";

struct SandWorld : test::TestWorld {
    explicit SandWorld(int level) : test::TestWorld(scene_test::registerStandIns) {
        scene_test::storeInt(*this, "level", level);
        scene("GamePlay", kSandScene);
        EXPECT_TRUE(start());
    }
    void hit(const std::string& p) { engine->system<PhysicsSystem>().deliverParticleHit(*node("/Chute"), *node(p)); }
    // The pile has no parent, so its local height is also its world height. It starts at 2.
    float pileY() { return node("/UpComing")->localPosition().y; }
};

TEST(SandParticlesPile, RisesByLevelAndReportsOnArrival) {
    struct Case { int level; float toY; double seconds; };
    for (const Case& c : {Case{7, 7.84f, 10}, Case{9, 10, 15}}) {
        SCOPED_TRACE(c.level);
        SandWorld w(c.level);
        w.hit("/UpComing");
        EXPECT_TRUE(w.logHas("Collision with: UpComing"));
        EXPECT_FALSE(w.node("/UpComing")->get<BoxVolume>()->enabled());
        // The two waits bracket the arrival: in level 7 the pile is still below 7.84 at 9.9 s and
        // exactly there at 10.05 s, and the report appears only in between.
        w.seconds(c.seconds - 0.1);
        EXPECT_LT(w.pileY(), c.toY);
        EXPECT_EQ(scene_test::logCount(w, "ProgressBar.Progress 100"), 0);
        w.seconds(0.15);
        EXPECT_FLOAT_EQ(w.pileY(), c.toY);
        EXPECT_EQ(scene_test::logCount(w, "ProgressBar.Progress 100"), 1);
    }
}

TEST(SandParticlesPile, ASecondHitAfterTheRiseBeganDoesNothing) {
    SandWorld w(7);
    w.hit("/UpComing");
    w.seconds(1);
    w.hit("/UpComing");
    // The second hit does not even reach the log, so the count stays at one line.
    EXPECT_EQ(scene_test::logCount(w, "Collision with: UpComing"), 1);
    w.seconds(10);
    EXPECT_FLOAT_EQ(w.pileY(), 7.84f);
    EXPECT_EQ(scene_test::logCount(w, "ProgressBar.Progress 100"), 1);
}

TEST(SandParticlesPile, OtherLevelsAndOtherNodesOnlyLog) {
    SandWorld w(3);
    w.hit("/UpComing");
    w.hit("/Ground");
    EXPECT_TRUE(w.logHas("Collision with: UpComing"));
    EXPECT_TRUE(w.logHas("Collision with: Ground"));
    EXPECT_TRUE(w.node("/UpComing")->get<BoxVolume>()->enabled());
    // Waiting 11 s is longer than the 10 s rise of level 7, so a rise started by mistake with that
    // timing would show.
    w.seconds(11);
    EXPECT_FLOAT_EQ(w.pileY(), 2);
}

} // namespace
} // namespace gw
