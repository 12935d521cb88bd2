// Shared joint rules: joint states from axes, wrapped angles, stepped joints and lengths.
#include <gtest/gtest.h>

#include "machines/joints.h"
#include "platform/core/engine.h"
#include "support/test_world.h"

namespace gw {
namespace {

using joints::Axis;

TEST(JointState, RoundingCommandsAboveHalf) {
    struct Case { float axis; int state; };
    for (Case c : {Case{0.f, 0}, {0.5f, 0}, {-0.5f, 0}, {0.51f, 1}, {-0.51f, -1}, {1.f, 1}, {-1.f, -1}, {1.5f, 1}, {-2.5f, -1}})
        EXPECT_EQ(joints::stateByRounding(c.axis), c.state) << c.axis;
}

TEST(JointState, TruncationCommandsOnlyAtFullDeflection) {
    struct Case { float axis; int state; };
    for (Case c : {Case{0.99f, 0}, {-0.99f, 0}, {1.f, 1}, {-1.f, -1}, {0.5f, 0}})
        EXPECT_EQ(joints::stateByTruncation(c.axis), c.state) << c.axis;
}

class JointNode : public ::testing::Test {
protected:
    void SetUp() override {
        w.scene("S", R"([{"name":"J"}])");
        ASSERT_TRUE(w.start());
        j = w.node("/J");
    }
    test::TestWorld w;
    Node* j = nullptr;
};

TEST_F(JointNode, WrappedAngleReads350AsMinus10) {
    j->setLocalEulerAngles(Vec3(0, 350, 0));
    EXPECT_NEAR(joints::wrappedAngle(*j, Axis::Y), -10.f, 1e-4);
    j->setLocalEulerAngles(Vec3(0, 180, 0));
    EXPECT_NEAR(joints::wrappedAngle(*j, Axis::Y), 180.f, 1e-4);
    j->setLocalEulerAngles(Vec3(0, 0, 200));
    EXPECT_NEAR(joints::wrappedAngle(*j, Axis::Z), -160.f, 1e-4);
}

TEST_F(JointNode, SteppedJointTestsTheLimitBeforeTheStep) {
    float angle = 0;
    // Just inside the upper limit: one more full step, ending past it, then it stops.
    j->setLocalEulerAngles(Vec3(0, 9.9f, 0));
    EXPECT_TRUE(joints::stepJoint(j, Axis::Y, 1, 0.8f, -10, 10, angle));
    EXPECT_NEAR(angle, 9.9f, 1e-4);
    EXPECT_NEAR(joints::wrappedAngle(*j, Axis::Y), 10.7f, 1e-3);
    EXPECT_FALSE(joints::stepJoint(j, Axis::Y, 1, 0.8f, -10, 10, angle));
    EXPECT_NEAR(joints::wrappedAngle(*j, Axis::Y), 10.7f, 1e-3);
    // Away from the limit it moves; at exactly the lower limit it does not go lower.
    EXPECT_TRUE(joints::stepJoint(j, Axis::Y, -1, 0.8f, -10, 10, angle));
    EXPECT_NEAR(joints::wrappedAngle(*j, Axis::Y), 9.9f, 1e-3);
    j->setLocalEulerAngles(Vec3(0, 350, 0));
    EXPECT_FALSE(joints::stepJoint(j, Axis::Y, -1, 0.8f, -10, 10, angle));
    EXPECT_NEAR(angle, -10.f, 1e-4);
    EXPECT_TRUE(joints::stepJoint(j, Axis::Y, 1, 0.8f, -10, 10, angle));
    // State 0 reads the angle and moves nothing.
    j->setLocalEulerAngles(Vec3(5, 0, 0));
    EXPECT_FALSE(joints::stepJoint(j, Axis::X, 0, 0.6f, -30, 30, angle));
    EXPECT_NEAR(angle, 5.f, 1e-4);
    EXPECT_FALSE(joints::stepJoint(nullptr, Axis::X, 1, 0.6f, -30, 30, angle));
}

TEST_F(JointNode, LengthByScaleWritesTheAbsoluteValueBetweenBounds) {
    j->setLocalScale(Vec3(2, 5, 3));
    float length = 0.12f;
    EXPECT_EQ(joints::changeLength(j, length, -0.05f, 0.1f), joints::LengthStep::Moved);
    EXPECT_NEAR(length, 0.07f, 1e-6);   // passes the bound by less than one step
    EXPECT_EQ(joints::changeLength(j, length, -0.05f, 0.1f), joints::LengthStep::AtBound);
    EXPECT_NEAR(j->localScale().y, 0.07f, 1e-6);
    EXPECT_EQ(j->localScale().x, 2.f);
    EXPECT_EQ(j->localScale().z, 3.f);
    float negative = -0.5f;
    joints::changeLength(j, negative, 0.1f, 10.f);
    EXPECT_NEAR(j->localScale().y, 0.4f, 1e-6);
    float open = 100.f;   // an infinite bound never stops the change
    EXPECT_EQ(joints::changeLength(j, open, 1.f, INFINITY), joints::LengthStep::Moved);
}

} // namespace
} // namespace gw
