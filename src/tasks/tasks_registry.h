#pragma once
namespace gw {
class Registry;
// Registers the tasks scripts and their program-start resets.
void registerTasksScripts(Registry& registry);
} // namespace gw
