// Scrolling water: an absolute offset in game time on its own renderer; "Over" ends the game.
#include <gtest/gtest.h>

#include "flow/game_manager.h"
#include "platform/core/components.h"
#include "support/test_world.h"

namespace gw {
namespace {

// Checks two effects of a water node: its texture offset, worked out from game time, and the end
// of the game when a tagged body enters its trigger. Water and Pond share the material Lake, which
// shows that scrolling belongs to one renderer and not to the material. Truck and Crate wait 30
// units away on either side, outside the 10-unit volume.
const char* kWaterScene = R"([
  {"name":"Manager","components":[{"type":"GameManager"}]},
  {"name":"Water","components":[{"type":"MeshRenderer","fields":{"mesh":"plane","texture":"water","material":"Lake"}},
    {"type":"BoxVolume","fields":{"size":[10,2,10],"trigger":true}},{"type":"WaterFlow"}]},
  {"name":"Pond","components":[{"type":"MeshRenderer","fields":{"mesh":"plane","material":"Lake"}}]},
  {"name":"Truck","tag":"Over","position":[0,0,30],"components":[{"type":"Body","fields":{"kinematic":true}},{"type":"BoxVolume"}]},
  {"name":"Crate","position":[0,0,-30],"components":[{"type":"Body","fields":{"kinematic":true}},{"type":"BoxVolume"}]}])";
// This fragment goes into the scene's JSON ahead of further members, hence the trailing comma.
const char* kLake = R"("materials":{"Lake":{"texture":"water"}},)";

Vec2 offsetOf(test::TestWorld& w, const char* p) { return w.node(p)->get<MeshRenderer>()->textureOffset; }

TEST(WaterFlowSurface, OffsetFollowsGameTimeAndStandsStillWhilePaused) {
    test::TestWorld w;
    w.scene("S", kWaterScene, kLake);
    ASSERT_TRUE(w.start());
    w.seconds(1);
    // The time is read from the engine because the start also takes up game time, so the total
    // need not be exactly 1 s.
    float t = static_cast<float>(w.engine->time());
    EXPECT_FLOAT_EQ(offsetOf(w, "/Water").x, t * 0.1f);
    EXPECT_FLOAT_EQ(offsetOf(w, "/Water").y, t * -0.1f);
    EXPECT_EQ(offsetOf(w, "/Pond"), Vec2(0.f));   // the same material elsewhere does not scroll

    Vec2 paused = offsetOf(w, "/Water");
    w.engine->setTimeScale(0);
    w.seconds(2);
    EXPECT_EQ(offsetOf(w, "/Water"), paused);
    w.engine->setTimeScale(1);
    w.frame();
    // One frame after the pause adds only 0.1 / 60, about 0.0017. Had the 2 s of pause been
    // counted, the offset would have jumped by about 0.2.
    EXPECT_NEAR(offsetOf(w, "/Water").x, paused.x + 0.1f / 60.f, 1e-6);
}

TEST(WaterFlowSurface, ANodeTaggedOverEndsTheGame) {
    test::TestWorld w;
    w.scene("S", kWaterScene, kLake);
    ASSERT_TRUE(w.start());
    // The untagged crate goes in first and must not end the game, so the change seen later comes
    // from the truck.
    w.node("/Crate")->setPosition(Vec3(0.f));
    w.frame(3);
    EXPECT_FALSE(w.node("/Manager")->get<GameManager>()->isOver);
    w.node("/Truck")->setPosition(Vec3(1, 0, 0));
    w.frame(3);
    EXPECT_TRUE(w.node("/Manager")->get<GameManager>()->isOver);
    EXPECT_TRUE(w.logHas("Game Over Fun"));
}

} // namespace
} // namespace gw
