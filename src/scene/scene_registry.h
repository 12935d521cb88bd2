#pragma once
namespace gw {
class Registry;
// Registers the scene scripts and their program-start resets.
void registerSceneScripts(Registry& registry);
} // namespace gw
