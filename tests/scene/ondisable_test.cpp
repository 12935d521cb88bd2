// ondisable invokes its calls at every disable: node deactivated or destroyed, script disabled.
#include <gtest/gtest.h>

#include "scene/ondisable.h"
#include "scene_test_support.h"

namespace gw {
namespace {

// Counts the relay's calls through the CallCounter log, one way of disabling after another, so
// each expected number is a running total.
TEST(OndisableRelay, InvokesAtEveryDisable) {
    test::TestWorld w(scene_test::registerStandIns);
    w.scene("S", R"([{"name":"Counter","components":[{"type":"CallCounter"}]},
      {"name":"Relay","components":[{"type":"ondisable","fields":{"managerevent":[{"target":"/Counter","call":"CallCounter.Add"}]}}]}])");
    ASSERT_TRUE(w.start());
    EXPECT_EQ(scene_test::logCount(w, "counted"), 0);
    w.node("/Relay")->setActive(false);
    EXPECT_EQ(scene_test::logCount(w, "counted"), 1);
    // The node must be active again, or switching the script off would be no new disable.
    w.node("/Relay")->setActive(true);
    w.node("/Relay")->get<ondisable>()->setEnabled(false);
    EXPECT_EQ(scene_test::logCount(w, "counted"), 2);
    // Enabled once more so that destroying the node has a live script to disable.
    w.node("/Relay")->get<ondisable>()->setEnabled(true);
    w.engine->destroy(w.node("/Relay"));
    EXPECT_EQ(scene_test::logCount(w, "counted"), 3);
}

} // namespace
} // namespace gw
