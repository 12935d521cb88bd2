// ChangeAnimation plays a clip by name on the node's own clip player.
#include <gtest/gtest.h>

#include "platform/core/components.h"
#include "platform/ui/authored_tweens.h"
#include "scene/change_animation.h"
#include "support/test_world.h"

namespace gw {
namespace {

TEST(ChangeAnimationClip, PlaysTheNamedClip) {
    test::TestWorld w;
    w.scene("S", R"([{"name":"Gate","components":[
      {"type":"ClipPlayer","fields":{"clips":{"Open":[{"target":".","property":"localY","to":3,"duration":1}]}}},
      {"type":"ChangeAnimation"}]}])");
    ASSERT_TRUE(w.start());
    w.node("/Gate")->get<ChangeAnimation>()->Anim("Open");
    EXPECT_EQ(w.node("/Gate")->get<ClipPlayer>()->current, "Open");
    w.seconds(1.1);
    EXPECT_FLOAT_EQ(w.node("/Gate")->localPosition().y, 3);
}

} // namespace
} // namespace gw
