#include "frontend/main_menu_ui_manager.h"

#include "platform/core/engine.h"

namespace gw {

int MainMenuUIManager::mode = 0;

void registerMainMenu(Registry& r) {
    r.add<MainMenuUIManager>("MainMenuUIManager");
    // GameMode starts at 0 with every program (the runner may preset it).
    r.onProgramStart([](Engine& e) { MainMenuUIManager::mode = e.bootOptions().mode.value_or(0); });
}

} // namespace gw
