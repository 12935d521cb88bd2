#pragma once
// The splash scene's script: goes straight on to the main menu on its first frame.
#include "platform/core/component.h"

namespace gw {

class Registry;

class SplashLoad : public NodeScript {
public:
    void start() override;
};

void registerSplashLoad(Registry& registry);

} // namespace gw
