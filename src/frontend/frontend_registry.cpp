#include "frontend/frontend_registry.h"

#include "frontend/level_selection.h"
#include "frontend/main_menu_ui_manager.h"

namespace gw {

void registerFrontendScripts(Registry& r) {
    registerMainMenu(r);
    registerLevelSelection(r);
}

} // namespace gw
