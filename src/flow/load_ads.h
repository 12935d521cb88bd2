#pragma once
// Shows a rectangle banner and a full-screen ad each time its node is enabled, and hides the
// bottom-left banner each time it is disabled. A panel carrying it shows an ad at every opening.
#include "platform/core/component.h"

namespace gw {

class Registry;

class LoadAds : public NodeScript {
public:
    void onEnable() override;
    void onDisable() override;

private:
    Routine ShowAds();
};

void registerLoadAds(Registry& registry);

} // namespace gw
