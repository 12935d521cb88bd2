/*
 * Prepares a TaskWorld's files on disk: the template JSON goes into its content folder, then
 * taskScene writes a GamePlay scene whose nodes refer to those templates by name. The tests call
 * it before SceneLoader::check or start.
 */
#pragma once
// Copies the game's task templates into a test world's content folder and writes a scene that
// places each of them, wired as a level would wire them.
#include <filesystem>

#include "tasks/task_world.h"

namespace gw::test {

inline void placeTaskTemplates(TaskWorld& w) {
    const std::filesystem::path from = std::filesystem::path(GW_TEST_DIR) / ".." / "content" / "templates";
    // copy_file does not create missing folders, so this has to come first.
    std::filesystem::create_directories(w.content / "templates");
    // Each name must match a "template" value in the scene below. A missing source file makes
    // copy_file throw, and overwrite_existing lets a copy replace a file already there.
    for (const char* name : {"dump_truck", "low_loader", "grapple_hook", "crane_hook", "concrete_mixer", "concrete_pump",
                             "sleeper_truck", "well_site", "material_heap"})
        std::filesystem::copy_file(from / (std::string(name) + ".json"), w.content / "templates" / (std::string(name) + ".json"),
                                   std::filesystem::copy_options::overwrite_existing);
    // The overrides use absolute paths: the mixer needs a root named ConcretePump, and /Cam comes
    // from the report nodes that taskScene puts in front.
    w.taskScene(R"(
      {"name":"DumpTruck","template":"dump_truck","position":[0,0,0]},
      {"name":"LowLoader","template":"low_loader","position":[10,0,0]},
      {"name":"GrappleHook","template":"grapple_hook","position":[20,6,0]},
      {"name":"CraneHook","template":"crane_hook","position":[30,8,0]},
      {"name":"ConcreteMixer","template":"concrete_mixer","position":[40,0,0],
       "override":[{"path":".","type":"Mixture","fields":{"pumpBtn":"/ConcretePump/Controls/PumpButton"}}]},
      {"name":"ConcretePump","template":"concrete_pump","position":[50,0,0],
       "override":[{"path":".","type":"PumpFiller","fields":{"cameraController":"/Cam"}}]},
      {"name":"SleeperTruck","template":"sleeper_truck","position":[60,0,0]},
      {"name":"WellSite","template":"well_site","position":[70,0,0]},
      {"name":"MaterialHeap","template":"material_heap","position":[80,0,0]})");
}

} // namespace gw::test
