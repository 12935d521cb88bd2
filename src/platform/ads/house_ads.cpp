#include "platform/ads/house_ads.h"

namespace gw {

void HouseAds::tap(Vec2 point, Vec2 canvasSize) {
    if (closeButtonShown() && closeButtonRect(canvasSize).contains(point)) interstitial_ = false;
}

// The banner sits in its own strip along the top edge, in the top-right corner.
CardRect HouseAds::bannerRect(Vec2 c) { return {Vec2(c.x - 24 - 640, c.y - 12 - 100), Vec2(640, 100)}; }
CardRect HouseAds::rectangleRect(Vec2) { return {Vec2(24, 24), Vec2(400, 330)}; }
CardRect HouseAds::interstitialRect(Vec2 c) { return {Vec2(0.f), c}; }
CardRect HouseAds::closeButtonRect(Vec2 c) { return {Vec2(c.x - 40 - 110, c.y - 40 - 110), Vec2(110, 110)}; }

} // namespace gw
