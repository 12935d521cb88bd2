#include "platform/ads/house_ads.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/ui/panels.h"
#include "platform/ui/ui.h"

namespace gw {

namespace {

bool overlaps(Vec2 aMin, Vec2 aSize, const CardRect& b) {
    return std::min(aMin.x + aSize.x, b.min.x + b.size.x) > std::max(aMin.x, b.min.x) &&
           std::min(aMin.y + aSize.y, b.min.y + b.size.y) > std::max(aMin.y, b.min.y);
}

// Whether a visible element that takes touches (not a full-screen backdrop) lies under the card.
bool touchableUnder(const Node& node, const UiVisibility& shown, const CardRect& card, bool inCanvas) {
    if (!node.activeInTree() || shown.holdsBack(node)) return false;
    if (node.get<Canvas>()) inCanvas = true;
    auto* rect = node.get<Rect>();
    auto* image = node.get<Image>();
    if (inCanvas && rect && image && image->enabled() && image->hit && image->alpha() > 0.01f && rect->stretch.empty() &&
        overlaps(rect->canvasMin(), rect->size, card))
        return true;
    for (auto& child : node.children())
        if (touchableUnder(*child, shown, card, inCanvas)) return true;
    return false;
}

} // namespace

void HouseAds::showInterstitial() {
    if (interstitial_) return;
    if (everShown_ && now_ - shownAt_ < kCardInterval - 1e-6) return;
    interstitial_ = true;
    everShown_ = true;
    askedThisFrame_ = true;
    shownAt_ = now_;
}

void HouseAds::follow(Engine& engine, Vec2 canvasSize) {
    UiVisibility shown(engine);
    bool sceneChanged = engine.scene().name != scene_;
    scene_ = engine.scene().name;
    // A card asked for over a panel is not shown (and does not count); a card from an earlier
    // scene does not stay over the next one.
    if (interstitial_ && askedThisFrame_ && shown.panelShown()) {
        interstitial_ = false;
        everShown_ = false;
    }
    if (interstitial_ && sceneChanged && !askedThisFrame_) interstitial_ = false;
    askedThisFrame_ = false;
    rectangleHeld_ = false;
    if (rectangle_) {
        CardRect card = rectangleRect(canvasSize);
        for (auto& root : engine.scene().roots)
            if (touchableUnder(*root, shown, card, false)) { rectangleHeld_ = true; break; }
    }
}

void HouseAds::tap(Vec2 point, Vec2 canvasSize) {
    if (closeButtonShown() && closeButtonRect(canvasSize).contains(point)) interstitial_ = false;
}

// The banner sits in its own strip along the top edge, in the top-right corner.
CardRect HouseAds::bannerRect(Vec2 c) { return {Vec2(c.x - 24 - 640, c.y - 12 - 100), Vec2(640, 100)}; }
CardRect HouseAds::rectangleRect(Vec2) { return {Vec2(24, 24), Vec2(400, 330)}; }
CardRect HouseAds::interstitialRect(Vec2 c) { return {Vec2(0.f), c}; }
CardRect HouseAds::closeButtonRect(Vec2 c) { return {Vec2(c.x - 40 - 110, c.y - 40 - 110), Vec2(110, 110)}; }

} // namespace gw
