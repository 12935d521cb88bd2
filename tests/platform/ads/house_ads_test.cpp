// The house ads decide what they show: one full-screen card per three minutes, none over a panel
// or carried into the next scene, and no rectangle over something the player touches.
#include <gtest/gtest.h>

#include "platform/ads/house_ads.h"
#include "support/test_world.h"

namespace gw {
namespace {

// Runs HouseAds against a small started scene and checks when the full-screen card and the corner
// rectangle show or stay away. A test asks for an ad, calls follow() so that the ads see the
// engine's present scene and the canvas size, then reads the shown flags; advance() moves the ads'
// clock without any engine frame. The scene's panel and button start inactive, so nothing is in an
// ad's way until a test switches one on.
const char* kScene = R"([{ "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Dialog", "active": false, "components": [ { "type": "Rect", "fields": { "size": [600, 400] } },
        { "type": "Image" }, { "type": "Panel" } ] },
    { "name": "Corner", "active": false, "components": [ { "type": "Rect", "fields": { "anchor": [0, 0], "pivot": [0, 0], "position": [40, 40], "size": [160, 160] } },
        { "type": "Image" }, { "type": "Button" } ] } ] }])";

struct HouseAdsTest : ::testing::Test {
    test::TestWorld w;
    HouseAds ads;
    Vec2 canvas{1920, 1080};
    void SetUp() override {
        w.scene("S", kScene);
        // T has the same nodes as S, so when a card vanishes after the change to T, the change
        // itself is the cause and not an open panel.
        w.scene("T", kScene);
        ASSERT_TRUE(w.start("S"));
        ads.follow(*w.engine, canvas);
    }
};

TEST_F(HouseAdsTest, FullScreenCardAtMostOncePerThreeMinutes) {
    ads.showInterstitial();
    ads.follow(*w.engine, canvas);
    EXPECT_TRUE(ads.interstitialShown());
    ads.advance(HouseAds::kCloseDelay);
    ads.tap(HouseAds::closeButtonRect(canvas).min + Vec2(5.f), canvas);
    EXPECT_FALSE(ads.interstitialShown());
    ads.advance(100);
    ads.showInterstitial();
    EXPECT_FALSE(ads.interstitialShown());
    ads.advance(HouseAds::kCardInterval);
    ads.showInterstitial();
    EXPECT_TRUE(ads.interstitialShown());
}

TEST_F(HouseAdsTest, NoCardOverAPanelAndNoneCarriedIntoTheNextScene) {
    w.node("/Canvas/Dialog")->setActive(true);
    ads.showInterstitial();
    ads.follow(*w.engine, canvas);
    EXPECT_FALSE(ads.interstitialShown());
    w.node("/Canvas/Dialog")->setActive(false);
    // A declined card does not count: the next request shows at once.
    ads.showInterstitial();
    ads.follow(*w.engine, canvas);
    EXPECT_TRUE(ads.interstitialShown());
    w.engine->loadScene("T");
    w.frame();
    ads.follow(*w.engine, canvas);
    EXPECT_FALSE(ads.interstitialShown());
}

TEST_F(HouseAdsTest, RectangleStaysHiddenOverSomethingToTouch) {
    ads.showRectangleBannerBottomLeft();
    ads.follow(*w.engine, canvas);
    EXPECT_TRUE(ads.rectangleShown());
    // The button covers 40 to 200 on both axes, measured from its anchor corner: position 40 plus
    // size 160.
    w.node("/Canvas/Corner")->setActive(true);
    ads.follow(*w.engine, canvas);
    EXPECT_FALSE(ads.rectangleShown());
    w.node("/Canvas/Corner")->setActive(false);
    ads.follow(*w.engine, canvas);
    EXPECT_TRUE(ads.rectangleShown());
}

} // namespace
} // namespace gw
