// The loading scene: a rectangle banner and a full-screen ad, then the gameplay scene after 2 s
// of game time.
#include <gtest/gtest.h>

#include "support/test_world.h"
#include "platform/ads/ad_service.h"

namespace gw {
namespace {

// GamePlay needs no more than one plain node; it only has to exist so that the loader has a scene
// to change to.
struct World {
    test::TestWorld w;
    World() {
        w.scene("LoadingScene", R"([{"name":"Loader","components":[{"type":"Loading"}]}])");
        w.scene("GamePlay", R"([{"name":"Play"}])");
    }
};

TEST(Loading, ShowsAdsThenLoadsGamePlayTwoSecondsLater) {
    World world;
    ASSERT_TRUE(world.w.start());
    EXPECT_EQ(world.w.engine->system<Ads>().calls("showRectangleBannerBottomLeft"), 1);
    EXPECT_EQ(world.w.engine->system<Ads>().calls("showInterstitial"), 1);
    // The scene is checked at 1.95 s and at 2.05 s, which pins the change to 2 s.
    world.w.seconds(1.95);
    EXPECT_EQ(world.w.engine->sceneName(), "LoadingScene");
    world.w.seconds(0.1);
    EXPECT_EQ(world.w.engine->sceneName(), "GamePlay");
    EXPECT_EQ(world.w.engine->system<Ads>().calls("showInterstitial"), 1);
}

TEST(Loading, WaitsInGameTime) {
    World world;
    ASSERT_TRUE(world.w.start());
    world.w.engine->setTimeScale(0.5f);
    // At half speed these 3.8 s make 1.9 s of game time, just short of the change; the 0.3 s that
    // follow bring it to 2.05 s. A wait in real time would have ended by now.
    world.w.seconds(3.8);
    EXPECT_EQ(world.w.engine->sceneName(), "LoadingScene");
    world.w.seconds(0.3);
    EXPECT_EQ(world.w.engine->sceneName(), "GamePlay");
}

} // namespace
} // namespace gw
