#pragma once
namespace gw {
class Registry;
// Registers the level-flow scripts and their program-start resets.
void registerFlowScripts(Registry& registry);
} // namespace gw
