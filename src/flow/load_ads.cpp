/*
 * Requests the banner, then the interstitial, from a routine started on enable; disabling hides
 * only the banner.
 */
#include "flow/load_ads.h"

#include "platform/ads/ad_service.h"
#include "platform/core/engine.h"

namespace gw {

void LoadAds::onEnable() { startRoutine(ShowAds()); }

void LoadAds::onDisable() { engine().system<Ads>().hideBottomLeftBanner(); }

Routine LoadAds::ShowAds() {
    engine().system<Ads>().showRectangleBannerBottomLeft();
    engine().system<Ads>().showInterstitial();
    // Awaiting here makes the function a coroutine, which its Routine return type relies on.
    co_await nextFrame();
}

void registerLoadAds(Registry& r) { r.add<LoadAds>("LoadAds"); }

} // namespace gw
