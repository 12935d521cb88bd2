#pragma once
namespace gw {
class Registry;
// Registers the machines scripts and their program-start resets.
void registerMachinesScripts(Registry& registry);
} // namespace gw
