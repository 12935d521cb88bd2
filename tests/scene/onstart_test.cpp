// onstart invokes its calls once, on its first frame.
#include <gtest/gtest.h>

#include "scene_test_support.h"

namespace gw {
namespace {

// The relay's node starts inactive, so its first frame comes only after the test activates it, and
// the call count must then stay at one when the node is switched off and on again.
TEST(OnstartRelay, InvokesOnTheFirstFrameOnly) {
    test::TestWorld w(scene_test::registerStandIns);
    w.scene("S", R"([{"name":"Counter","components":[{"type":"CallCounter"}]},
      {"name":"Late","active":false,"components":[{"type":"onstart","fields":{"managerevent":[{"target":"/Counter","call":"CallCounter.Add"}]}}]}])");
    ASSERT_TRUE(w.start());
    EXPECT_EQ(scene_test::logCount(w, "counted"), 0);
    w.node("/Late")->setActive(true);
    w.frame();
    EXPECT_EQ(scene_test::logCount(w, "counted"), 1);
    w.node("/Late")->setActive(false);
    w.node("/Late")->setActive(true);
    w.frame(3);
    EXPECT_EQ(scene_test::logCount(w, "counted"), 1);
}

} // namespace
} // namespace gw
