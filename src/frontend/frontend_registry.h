#pragma once
namespace gw {
class Registry;
// Registers the front-end scripts and their program-start resets.
void registerFrontendScripts(Registry& registry);
} // namespace gw
