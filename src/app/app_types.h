#pragma once
// Every type the executable's scenes may name: the game's, plus the demo player.
namespace gw {
class Registry;
void registerAppTypes(Registry& registry);
} // namespace gw
