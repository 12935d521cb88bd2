// MoveOfset: the renderer found on the first frame scrolls on U at scrollSpeed.
#include <gtest/gtest.h>

#include "platform/core/components.h"
#include "scene/move_ofset.h"
#include "support/test_world.h"

namespace gw {
namespace {

TEST(MoveOfsetScroll, UsesItsRendererAndGameTime) {
    test::TestWorld w;
    w.scene("S", R"([{"name":"Road","components":[{"type":"MeshRenderer"},{"type":"MoveOfset"}]}])");
    ASSERT_TRUE(w.start());
    auto* script = w.node("/Road")->get<MoveOfset>();
    EXPECT_EQ(script->rend.get(), w.node("/Road")->get<MeshRenderer>());
    w.engine->setTimeScale(0.5f);
    w.seconds(2);
    EXPECT_FLOAT_EQ(script->rend->textureOffset.x, static_cast<float>(w.engine->time()) * 0.5f);
    EXPECT_NEAR(w.engine->time(), 1 + 1.0 / 60, 1e-6);
}

} // namespace
} // namespace gw
