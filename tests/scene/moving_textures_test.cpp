// MovingTextures: the U offset is game time times speed, on this renderer only.
#include <gtest/gtest.h>

#include "platform/core/components.h"
#include "support/test_world.h"

namespace gw {
namespace {

// Compares the offsets of two renderers that share one material, only one of which has the script,
// while time runs and while it stands still.
TEST(MovingTexturesScroll, AbsoluteInGameTimeOnItsOwnRenderer) {
    test::TestWorld w;
    w.scene("S", R"([
      {"name":"Belt","components":[{"type":"MeshRenderer","fields":{"material":"Tracks"}},{"type":"MovingTextures","fields":{"speed":0.25}}]},
      {"name":"Other","components":[{"type":"MeshRenderer","fields":{"material":"Tracks"}}]}])",
            R"("materials":{"Tracks":{"texture":"tracks"}},)");
    ASSERT_TRUE(w.start());
    w.seconds(2);
    auto offset = [&](const char* p) { return w.node(p)->get<MeshRenderer>()->textureOffset; };
    EXPECT_FLOAT_EQ(offset("/Belt").x, static_cast<float>(w.engine->time()) * 0.25f);
    EXPECT_EQ(offset("/Belt").y, 0.f);
    // Both use Tracks, so an offset written to the shared material would show up here too.
    EXPECT_EQ(offset("/Other"), Vec2(0.f));
    Vec2 paused = offset("/Belt");
    // The offset follows game time, so a time scale of 0 must hold it where it is.
    w.engine->setTimeScale(0);
    w.seconds(1);
    EXPECT_EQ(offset("/Belt"), paused);
}

} // namespace
} // namespace gw
