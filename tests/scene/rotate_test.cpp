// Rotate spins about the world vertical at 100 degrees per second, holding its first X and Z.
#include <gtest/gtest.h>

#include "support/test_world.h"

namespace gw {
namespace {

TEST(RotateSpin, KeepsItsWorldXAndZ) {
    test::TestWorld w;
    w.scene("S", R"([{"name":"Sign","rotation":[10,0,20],"components":[{"type":"Rotate"}]}])");
    ASSERT_TRUE(w.start());
    Node* sign = w.node("/Sign");
    w.frame(59);   // one second in all
    Vec3 e = sign->eulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 100, 1e-2);
    EXPECT_NEAR(e.z, 20, 1e-3);
    sign->setEulerAngles(Vec3(45, 0, 0));   // another script tilts it
    w.frame();
    e = sign->eulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.z, 20, 1e-3);
    EXPECT_NEAR(e.y, 100 + 100.0 / 60, 1e-2);
}

} // namespace
} // namespace gw
