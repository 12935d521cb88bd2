/*
 * Passes one Registry through the registration functions of the front-end scripts, in a fixed
 * order. A further script needs both its include and its call added here.
 */
#include "frontend/frontend_registry.h"

#include "frontend/keep_replays.h"
#include "frontend/level_selection.h"
#include "frontend/level_selection_triggers.h"
#include "frontend/level_strip.h"
#include "frontend/main_menu_ui_manager.h"
#include "frontend/privacy_policy.h"
#include "frontend/quality_setting.h"
#include "frontend/settings.h"

namespace gw {

void registerFrontendScripts(Registry& r) {
    registerMainMenu(r);
    registerLevelSelection(r);
    registerLevelSelectionTriggers(r);
    registerLevelStrip(r);
    registerSettings(r);
    registerPrivacyPolicy(r);
    registerQualitySetting(r);
    registerKeepReplays(r);
}

} // namespace gw
