#pragma once
// Main menu and mode choice. GameMode is program state: 0 from program start until a mode is
// chosen, then 1 or 2; never stored.
#include "platform/core/component.h"

namespace gw {

class Registry;

class MainMenuUIManager : public NodeScript {
public:
    static int mode;                   // GameMode
};

void registerMainMenu(Registry& registry);

} // namespace gw
