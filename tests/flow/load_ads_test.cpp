// Ads while a node is shown: each enable shows a banner and a full-screen ad, each disable hides
// the banner.
#include <gtest/gtest.h>

#include "support/test_world.h"
#include "platform/ads/ad_service.h"

namespace gw {
namespace {

TEST(LoadAds, EveryOpeningShowsAdsAndEveryClosingHidesTheBanner) {
    test::TestWorld w;
    w.scene("Menu", R"([{"name":"Panel","active":false,"components":[{"type":"LoadAds"}]}])");
    ASSERT_TRUE(w.start());
    Ads& ads = w.engine->system<Ads>();
    EXPECT_EQ(ads.calls("showInterstitial"), 0);
    Node* panel = w.node("/Panel");
    for (int opening = 1; opening <= 2; ++opening) {
        panel->setActive(true);
        EXPECT_EQ(ads.calls("showRectangleBannerBottomLeft"), opening);
        EXPECT_EQ(ads.calls("showInterstitial"), opening);
        w.frame(3);
        panel->setActive(false);
        EXPECT_EQ(ads.calls("hideBottomLeftBanner"), opening);
    }
}

} // namespace
} // namespace gw
