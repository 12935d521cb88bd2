#pragma once
// The consent screen of the start scene. Until the player has agreed once ("agreed" = 1 in the
// settings store), every start shows it with three choices: read the privacy policy, agree, or
// close the app. Once agreed, later starts hide it and go straight on to "SplashScene".
#include "platform/core/component.h"

namespace gw {

class Registry;

class PrivacyPolicy : public NodeScript {
public:
    void awake() override;

    void PrivacyBtn();
    void Agree();
    void CloseApp();
};

void registerPrivacyPolicy(Registry& registry);

} // namespace gw
