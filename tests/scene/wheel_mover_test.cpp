// WheelMover turns a fixed angle per frame: twice as fast at 60 frames per second as at 30,
// and on while the game is paused.
#include <gtest/gtest.h>

#include "support/test_world.h"

namespace gw {
namespace {

const char* kWheel = R"([{"name":"Wheel","components":[{"type":"WheelMover","fields":{"turnSpeed":1.5,"Y":true}}]}])";

float turnedInOneSecond(int fps, float timeScale) {
    test::TestWorld w;
    w.scene("S", kWheel);
    EXPECT_TRUE(w.start());
    w.engine->setTimeScale(timeScale);
    float before = w.node("/Wheel")->localEulerAngles().y;
    for (int k = 0; k < fps; ++k) w.engine->frame(1.0 / fps);
    return w.node("/Wheel")->localEulerAngles().y - before;
}

TEST(WheelMoverSpin, TurnsPerFrameNotPerSecond) {
    EXPECT_NEAR(turnedInOneSecond(30, 1), 45, 1e-3);
    EXPECT_NEAR(turnedInOneSecond(60, 1), 90, 1e-3);
    EXPECT_NEAR(turnedInOneSecond(60, 0), 90, 1e-3);
}

TEST(WheelMoverSpin, TurnsAboutEachSetLocalAxisInOrderXYZ) {
    test::TestWorld w;
    w.scene("S", R"([{"name":"Wheel","rotation":[0,0,30],"components":[{"type":"WheelMover","fields":{
        "turnSpeed":10,"direction":-2,"X":true,"Y":true,"Z":true}}]}])");
    ASSERT_TRUE(w.start());
    Quat expected = eulerToQuat(Vec3(0, 0, 30)) * eulerToQuat(Vec3(-20, 0, 0)) * eulerToQuat(Vec3(0, -20, 0)) *
                    eulerToQuat(Vec3(0, 0, -20));
    EXPECT_NEAR(std::abs(glm::dot(w.node("/Wheel")->localRotation(), expected)), 1, 1e-6);
}

} // namespace
} // namespace gw
