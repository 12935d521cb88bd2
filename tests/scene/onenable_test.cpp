// onenable invokes its calls at every enable: scene start, node activation, script enable.
#include <gtest/gtest.h>

#include "scene/onenable.h"
#include "scene_test_support.h"

namespace gw {
namespace {

// Counts the relay's calls through the CallCounter log as a running total, with the enable at
// scene start as the first.
TEST(OnenableRelay, InvokesAtEveryEnable) {
    test::TestWorld w(scene_test::registerStandIns);
    w.scene("S", R"([{"name":"Counter","components":[{"type":"CallCounter"}]},
      {"name":"Relay","components":[{"type":"onenable","fields":{"managerevent":[{"target":"/Counter","call":"CallCounter.Add"}]}}]}])");
    ASSERT_TRUE(w.start());
    EXPECT_EQ(scene_test::logCount(w, "counted"), 1);
    w.node("/Relay")->setActive(false);
    w.node("/Relay")->setActive(true);
    // Two and not three: only the activation adds a call, not the deactivation before it.
    EXPECT_EQ(scene_test::logCount(w, "counted"), 2);
    auto* relay = w.node("/Relay")->get<onenable>();
    // Switched off first, since enabling a script that is already on would be no change.
    relay->setEnabled(false);
    relay->setEnabled(true);
    EXPECT_EQ(scene_test::logCount(w, "counted"), 3);
}

} // namespace
} // namespace gw
