/*
 * Registers the game's types first, then the demo player's.
 */
#include "app/app_types.h"

#include "app/demo_player.h"
#include "game/game_registry.h"

namespace gw {

void registerAppTypes(Registry& r) {
    registerGameTypes(r);
    registerDemoPlayer(r);
}

} // namespace gw
