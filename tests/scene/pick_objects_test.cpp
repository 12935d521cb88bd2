// Picked objects vanish at "Destroyer" in level 3 and report at "Final" in level 1.
#include <gtest/gtest.h>

#include "scene/pick_objects.h"
#include "scene_test_support.h"

namespace gw {
namespace {

TEST(PickObjectsPlaces, ActOnlyInTheirLevel) {
    struct Case { int level; bool destroyed; int reports; };
    for (const Case& c : {Case{3, true, 0}, Case{1, false, 1}, Case{5, false, 0}}) {
        SCOPED_TRACE(c.level);
        test::TestWorld w(scene_test::registerStandIns);
        // The level has to be in the settings file before start(), so that the program finds it
        // there.
        scene_test::storeInt(w, "level", c.level);
        w.scene("S", R"([{"name":"Bar","components":[{"type":"ProgressBar"}]},
          {"name":"Load","components":[{"type":"PickObjects"}]},{"name":"Destroyer"},{"name":"Final"}])");
        ASSERT_TRUE(w.start());
        auto* pick = w.node("/Load")->get<PickObjects>();
        // Final comes before Destroyer, so a report would be logged before level 3 removes the
        // node.
        pick->onTriggerEnter(*w.node("/Final"));
        pick->onTriggerEnter(*w.node("/Destroyer"));
        pick->onCollisionEnter(*w.node("/Final"));
        pick->onCollisionEnter(*w.node("/Destroyer"));
        EXPECT_EQ(w.node("/Load") == nullptr, c.destroyed);
        EXPECT_EQ(scene_test::logCount(w, "ProgressBar.Progress 100"), c.reports);
    }
}

} // namespace
} // namespace gw
