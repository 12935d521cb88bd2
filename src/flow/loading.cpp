/*
 * Runs one routine from start: both ads are requested first, and the gameplay scene is loaded only
 * after the timed wait.
 */
#include "flow/loading.h"

#include "platform/ads/ad_service.h"
#include "platform/core/engine.h"

namespace gw {

void Loading::start() { startRoutine(showAdsThenPlay()); }

Routine Loading::showAdsThenPlay() {
    engine().system<Ads>().showRectangleBannerBottomLeft();
    engine().system<Ads>().showInterstitial();
    co_await wait(kPauseSeconds);
    engine().loadScene("GamePlay");
}

void registerLoading(Registry& r) { r.add<Loading>("Loading"); }

} // namespace gw
