// The carousel strip: arrows move it one stop within its ends; a drag snaps to the nearest stop.
#include <gtest/gtest.h>

#include "frontend/level_strip.h"
#include "platform/input/pointer_input.h"
#include "platform/ui/ui.h"
#include "support/test_world.h"

namespace gw {
namespace {

const char* kScene = R"([
  {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Strip","components":[{"type":"Rect","fields":{"position":[100,50],"size":[1500,300]}},{"type":"Image"},
       {"type":"LevelStrip","fields":{"spacing":500,"stops":3,"seconds":0.2}}]}]}])";

TEST(LevelStrip, ArrowsStepWithinTheEndsAndDragsSnap) {
    test::TestWorld w;
    w.scene("MainMenu", kScene);
    ASSERT_TRUE(w.start());
    auto& strip = *w.node("/Canvas/Strip")->get<LevelStrip>();
    Rect& rect = *w.node("/Canvas/Strip")->get<Rect>();
    strip.Previous();
    w.seconds(0.3);
    EXPECT_EQ(strip.index, 0);
    EXPECT_EQ(rect.position, Vec2(100, 50));
    for (int i = 0; i < 4; ++i) strip.Next();
    w.seconds(0.3);
    EXPECT_EQ(strip.index, 2);
    EXPECT_EQ(rect.position, Vec2(-900, 50));

    PointerInput input(*w.engine);
    input.drag(*w.node("/Canvas/Strip"), rect.canvasCenter() + Vec2(380, 90));   // 0.76 of a stop back, and up
    w.seconds(0.3);
    EXPECT_EQ(strip.index, 1);
    EXPECT_EQ(rect.position, Vec2(-400, 50));
}

} // namespace
} // namespace gw
