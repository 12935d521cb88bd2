// A surface grows by 0.5 on Y over 2 s per particle hit, from the scale of the last frame.
#include <gtest/gtest.h>

#include "platform/physics/physics_system.h"
#include "scene/dig_water.h"
#include "support/test_world.h"

namespace gw {
namespace {

TEST(DigWaterSurface, EachHitStartsAGrowthFromTheCurrentScale) {
    test::TestWorld w;
    w.scene("S", R"([
      {"name":"Hose","components":[{"type":"Particles","fields":{"preset":"water","collision":true}}]},
      {"name":"Pool","scale":[3,1,3],"components":[{"type":"BoxVolume"},{"type":"DigWater"}]}])");
    ASSERT_TRUE(w.start());
    Node* pool = w.node("/Pool");
    EXPECT_FLOAT_EQ(pool->get<DigWater>()->objScale, 1);
    w.engine->system<PhysicsSystem>().deliverParticleHit(*w.node("/Hose"), *pool);
    w.seconds(2);
    EXPECT_FLOAT_EQ(pool->localScale().y, 1.5f);
    EXPECT_FLOAT_EQ(pool->localScale().x, 3);

    // A stream of hits: earlier tweens keep running, so the surface keeps growing.
    for (int k = 0; k < 3; ++k) {
        w.engine->system<PhysicsSystem>().deliverParticleHit(*w.node("/Hose"), *pool);
        w.seconds(0.5);
    }
    w.seconds(2);
    EXPECT_GT(pool->localScale().y, 2.f);
    EXPECT_FLOAT_EQ(pool->get<DigWater>()->objScale, pool->localScale().y);
}

} // namespace
} // namespace gw
