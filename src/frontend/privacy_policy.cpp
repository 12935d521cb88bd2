#include "frontend/privacy_policy.h"

#include "frontend/outward_links.h"
#include "platform/core/engine.h"

namespace gw {

namespace {
constexpr const char* kAgreedKey = "agreed";
constexpr const char* kNextScene = "SplashScene";
} // namespace

// Runs on creation, before any first frame, so an agreed start never shows the screen.
void PrivacyPolicy::awake() {
    if (engine().store().getInt(kAgreedKey, 0) != 1) return;
    node().setActive(false);
    engine().loadScene(kNextScene);
}

void PrivacyPolicy::PrivacyBtn() { engine().openLink(links::consentPrivacy()); }

// Stored without a flush, as the other settings of the front end.
void PrivacyPolicy::Agree() {
    engine().store().setInt(kAgreedKey, 1);
    engine().loadScene(kNextScene);
}

void PrivacyPolicy::CloseApp() { engine().quit(); }

void registerPrivacyPolicy(Registry& r) {
    r.add<PrivacyPolicy>("PrivacyPolicy")
        .op("PrivacyBtn", &PrivacyPolicy::PrivacyBtn)
        .op("Agree", &PrivacyPolicy::Agree)
        .op("CloseApp", &PrivacyPolicy::CloseApp);
}

} // namespace gw
