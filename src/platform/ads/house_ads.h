#pragma once
// The game's own "house" ad cards, shown with no network: a banner in its strip along the top
// edge (top-right), a rectangle in the bottom-left corner and a full-screen card whose close
// button appears after kCloseDelay seconds (real time). Every operation returns at once; the
// renderer draws the cards from the state here, and the touch router sends taps to tap() while
// the full-screen card is up. Geometry is in canvas units (origin bottom-left).
//
// The service decides what it shows, from what the window tells it each frame (follow):
// - the full-screen card shows at most once per kCardInterval seconds of play, never over a
//   panel (a briefing, a message, the pause or result panels), and a new scene (a level's
//   opening cut-scene, say) takes it away;
// - the rectangle stays hidden while it would cover anything the player can touch.
#include <string>

#include "platform/ads/ad_service.h"
#include "platform/core/math.h"

namespace gw {

class Engine;

struct CardRect {
    Vec2 min{0.f};    // bottom-left corner
    Vec2 size{0.f};
    bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

class HouseAds : public AdService {
public:
    static constexpr double kCloseDelay = 2.0;
    static constexpr double kCardInterval = 180.0;   // seconds of play between full-screen cards
    static constexpr float kBannerStrip = 124;       // canvas units kept along the top edge for the banner

    void hideAllBanners() override { banner_ = false; rectangle_ = false; }
    void showBannerTopRight() override { banner_ = true; }
    void showRectangleBannerBottomLeft() override { rectangle_ = true; }
    void hideBottomLeftBanner() override { rectangle_ = false; }
    void showInterstitial() override;

    void advance(double realSeconds) { now_ += realSeconds; }   // the window's clock
    // After each frame of the engine: what the screen shows now (canvas size in canvas units).
    void follow(Engine& engine, Vec2 canvasSize);

    bool bannerShown() const { return banner_; }
    bool rectangleShown() const { return rectangle_ && !rectangleHeld_; }
    bool interstitialShown() const { return interstitial_; }
    bool closeButtonShown() const { return interstitial_ && now_ - shownAt_ >= kCloseDelay - 1e-6; }
    bool blocksInput() const { return interstitial_; }
    // A tap while the full-screen card is up: closes it on the close button once shown.
    void tap(Vec2 canvasPoint, Vec2 canvasSize);

    static CardRect bannerRect(Vec2 canvasSize);
    static CardRect rectangleRect(Vec2 canvasSize);
    static CardRect interstitialRect(Vec2 canvasSize);
    static CardRect closeButtonRect(Vec2 canvasSize);

private:
    bool banner_ = false, rectangle_ = false, interstitial_ = false;
    bool rectangleHeld_ = false;        // hidden: it would cover something the player touches
    bool askedThisFrame_ = false;       // the card was asked for since the last follow
    bool everShown_ = false;
    double now_ = 0, shownAt_ = 0;
    std::string scene_;                 // the scene at the last follow
};

} // namespace gw
