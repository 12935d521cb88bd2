#include "flow/load_ads.h"

#include "platform/core/engine.h"

namespace gw {

void LoadAds::onEnable() { startRoutine(ShowAds()); }

void LoadAds::onDisable() { engine().ads().hideBottomLeftBanner(); }

Routine LoadAds::ShowAds() {
    engine().ads().showRectangleBannerBottomLeft();
    engine().ads().showInterstitial();
    co_await nextFrame();
}

void registerLoadAds(Registry& r) { r.add<LoadAds>("LoadAds"); }

} // namespace gw
