// Fingers in screen pixels: the full-screen ad first, UI before the 3D scene, 3D taps by a ray
// from the active camera, and the layout editor.
#include <gtest/gtest.h>

#include "platform/ads/house_ads.h"
#include "platform/input/panel_layout.h"
#include "platform/input/pointer_input.h"
#include "platform/input/touch_router.h"
#include "platform/ui/ui.h"
#include "support/test_world.h"

namespace gw {
namespace {

class TapCounter : public NodeScript {
public:
    int taps = 0;
    void onTap() override { ++taps; }
};

void registerTapCounter(Registry& r) { r.add<TapCounter>("TapCounter"); }

// The camera looks along +Z at a 2 m box 10 m ahead; a button covers the screen's top-left
// quarter; a hold button sits bottom-right.
const char* kScene = R"([
  { "name": "Cam", "position": [0, 0, -10], "components": [ { "type": "Camera" } ] },
  { "name": "Crate", "scale": [2, 2, 2], "components": [ { "type": "BoxVolume" }, { "type": "TapCounter" } ] },
  { "name": "Far", "position": [30, 0, 0], "components": [ { "type": "BoxVolume" }, { "type": "TapCounter" } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Menu", "components": [ { "type": "Rect", "fields": { "anchor": [0, 1], "pivot": [0, 1], "size": [400, 300] } },
      { "type": "Image" }, { "type": "Button" } ] },
    { "name": "Hoist", "components": [ { "type": "Rect", "fields": { "anchor": [1, 0], "pivot": [1, 0], "size": [200, 200] } },
      { "type": "Image" }, { "type": "HoldButton", "fields": { "axis": "craneUD" } } ] }
  ] }
])";

class TouchRouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.scene("S", kScene);
        ASSERT_TRUE(w.start());
        router.setScreen(ScreenSpace::fit(1280, 720, 96));    // 2/3 px per canvas unit
        fitCanvases(*w.engine, router.screen());
    }
    int taps(const char* path) const { return w.node(path)->get<TapCounter>()->taps; }
    test::TestWorld w{registerTapCounter};
    PointerInput pointer{*w.engine};
    PanelLayout layout{*w.engine};
    HouseAds ads;
    TouchRouter router{*w.engine, pointer, &layout, &ads};
};

TEST_F(TouchRouterTest, AShortTapOnTheSceneTapsTheVolumeUnderIt) {
    router.down(1, {640, 360});
    router.up(1, {643, 362});
    EXPECT_EQ(taps("/Crate"), 1);
    EXPECT_EQ(taps("/Far"), 0);
    // A drag is not a tap, and a tap on empty sky hits nothing.
    router.down(1, {640, 360});
    router.move(1, {740, 360});
    router.up(1, {640, 360});
    EXPECT_EQ(taps("/Crate"), 1);
    EXPECT_EQ(router.tapScene({1000, 200}), nullptr);
}

TEST_F(TouchRouterTest, UiTakesTheFingerBeforeTheScene) {
    // The menu button covers (0..267, 0..200) px, the hold button the bottom-right corner.
    router.down(1, {100, 100});
    EXPECT_EQ(pointer.capturedBy(1), w.node("/Canvas/Menu"));
    router.up(1, {100, 100});
    router.down(2, {1200, 650});
    EXPECT_FLOAT_EQ(w.engine->axis("craneUD"), 1);
    router.cancel();
    EXPECT_FLOAT_EQ(w.engine->axis("craneUD"), 0);
    EXPECT_EQ(taps("/Crate"), 0);
}

TEST_F(TouchRouterTest, TheFullScreenAdTakesEveryFingerAndClosesOnlyAfterTwoSeconds) {
    ads.showInterstitial();
    Vec2 canvas = router.screen().canvasSize();
    CardRect close = HouseAds::closeButtonRect(canvas);
    Vec2 closeCanvas = close.min + close.size * 0.5f;
    Vec2 closePixel(closeCanvas.x * router.screen().scale, router.screen().height - closeCanvas.y * router.screen().scale);
    router.down(1, closePixel);
    router.up(1, closePixel);
    EXPECT_TRUE(ads.interstitialShown());          // no close button yet
    router.down(1, {640, 360});
    router.up(1, {640, 360});
    EXPECT_EQ(taps("/Crate"), 0);
    ads.advance(2.0);
    EXPECT_TRUE(ads.closeButtonShown());
    router.down(1, closePixel);
    router.up(1, closePixel);
    EXPECT_FALSE(ads.interstitialShown());
}

TEST_F(TouchRouterTest, WhileArrangingFingersMoveControlsInsteadOfPressingThem) {
    layout.apply(router.screen());
    layout.setEditing(true);
    Node& hoist = *w.node("/Canvas/Hoist");
    Vec2 before = hoist.get<Rect>()->position;
    router.down(1, {1200, 650});
    router.move(1, {1140, 650});                   // 60 px = 90 canvas units left
    router.up(1, {1140, 650});
    EXPECT_FALSE(hoist.get<HoldButton>()->held);
    EXPECT_NEAR(hoist.get<Rect>()->position.x, before.x - 90, 1e-3);
    router.wheel({1140, 650}, 2);
    EXPECT_NEAR(w.engine->store().getFloat("gw.layout./Canvas/Hoist.scale", 0), 1.21f, 1e-4);
}

TEST(HouseAdsCards, OperationsSwitchTheCardsAndTheCloseButtonWaitsTwoSeconds) {
    HouseAds ads;
    ads.showBannerTopRight();
    ads.showRectangleBannerBottomLeft();
    EXPECT_TRUE(ads.bannerShown() && ads.rectangleShown());
    ads.hideBottomLeftBanner();
    EXPECT_TRUE(ads.bannerShown());
    EXPECT_FALSE(ads.rectangleShown());
    ads.hideAllBanners();
    EXPECT_FALSE(ads.bannerShown());
    ads.advance(5);
    ads.showInterstitial();
    ads.advance(1.9);
    EXPECT_FALSE(ads.closeButtonShown());
    ads.advance(0.1);
    EXPECT_TRUE(ads.closeButtonShown());
    // The cards keep to their corners on any canvas shape.
    for (Vec2 canvas : {Vec2(1920, 1080), Vec2(2520, 1080), Vec2(1440, 1080)}) {
        CardRect b = HouseAds::bannerRect(canvas), r = HouseAds::rectangleRect(canvas);
        EXPECT_GT(b.min.x, canvas.x / 2);
        EXPECT_LE(b.min.x + b.size.x, canvas.x);
        EXPECT_LE(b.min.y + b.size.y, canvas.y);
        EXPECT_LT(r.min.x + r.size.x, canvas.x / 2);
        EXPECT_GE(r.min.y, 0);
    }
}

} // namespace
} // namespace gw
