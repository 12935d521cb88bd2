#pragma once
// Every type the game's scenes may name: engine components and the game's scripts.
namespace gw {
class Registry;
void registerGameTypes(Registry& registry);
} // namespace gw
