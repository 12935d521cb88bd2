#pragma once
// The advertising service: five operations, each returns at once; the game uses no result.
#include <map>
#include <string>

#include "platform/core/engine_system.h"

namespace gw {

class AdService {
public:
    virtual ~AdService() = default;
    virtual void hideAllBanners() {}
    virtual void showBannerTopRight() {}
    virtual void showRectangleBannerBottomLeft() {}
    virtual void hideBottomLeftBanner() {}
    virtual void showInterstitial() {}
};

// What the game calls: counts every call (for the runner) and passes it to the shown service.
// An engine system (engine.system<Ads>()): a program start clears the counts.
class Ads : public EngineSystem {
public:
    void programStart() override { resetCounts(); }
    void setService(AdService* service) { service_ = service; }
    void hideAllBanners() { count("hideAllBanners"); if (service_) service_->hideAllBanners(); }
    void showBannerTopRight() { count("showBannerTopRight"); if (service_) service_->showBannerTopRight(); }
    void showRectangleBannerBottomLeft() { count("showRectangleBannerBottomLeft"); if (service_) service_->showRectangleBannerBottomLeft(); }
    void hideBottomLeftBanner() { count("hideBottomLeftBanner"); if (service_) service_->hideBottomLeftBanner(); }
    void showInterstitial() { count("showInterstitial"); if (service_) service_->showInterstitial(); }

    int calls(const std::string& operation) const {
        auto it = calls_.find(operation);
        return it == calls_.end() ? 0 : it->second;
    }
    static bool isOperation(const std::string& op) {
        return op == "hideAllBanners" || op == "showBannerTopRight" || op == "showRectangleBannerBottomLeft" ||
               op == "hideBottomLeftBanner" || op == "showInterstitial";
    }
    void resetCounts() { calls_.clear(); }

private:
    void count(const char* op) { ++calls_[op]; }
    std::map<std::string, int> calls_;
    AdService* service_ = nullptr;
};

} // namespace gw
