// rotator tumbles by (15, 30, 45) degrees per second of game time, in its own space.
#include <gtest/gtest.h>

#include "support/test_world.h"

namespace gw {
namespace {

TEST(RotatorSpin, TurnsByTheTimeStep) {
    test::TestWorld w;
    w.scene("S", R"([{"name":"Fan","rotation":[0,90,0],"components":[{"type":"rotator"}]}])");
    ASSERT_TRUE(w.start());
    Quat expected = eulerToQuat(Vec3(0, 90, 0)) * eulerToQuat(Vec3(15, 30, 45) / 60.f);
    EXPECT_NEAR(std::abs(glm::dot(w.node("/Fan")->localRotation(), expected)), 1, 1e-6);
    Quat paused = w.node("/Fan")->localRotation();
    w.engine->setTimeScale(0);
    w.frame(5);
    EXPECT_EQ(w.node("/Fan")->localRotation(), paused);
}

} // namespace
} // namespace gw
