#pragma once
// Replays of the game: the demo player's level recorded at the input layer, and
// `groundwork replay FILE [--headless] [--speed K] [--content DIR]`, which plays a file back
// frame for frame (headless as fast as it goes, or in the window) and compares the scene's
// state at every recorded checkpoint. Its last line is "replay: match (N frames)" or
// "replay: differs at S s: PATH" (exit 1); a file of another content or format, or a
// truncated one, is refused with one line.
//
// In a replay the demo player's place in the scene is taken by a feed that gives, at the same
// point of the frame, the inputs the player gave; every other type is the game's own.
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/scenario.h"

namespace gw {
class Engine;
class Node;
class Registry;
class ReplayRecorder;
struct BootOptions;
} // namespace gw

namespace gw::app {

struct DemoLevel;

// Records one level of the demo: the settings and program start, the inputs the demo's driver
// gives between frames, and the demo player's inputs during each frame.
class DemoRecorder {
public:
    explicit DemoRecorder(std::filesystem::path file);
    ~DemoRecorder();

    // Before the program start, with the level's settings already stored.
    void booting(const BootOptions& boot, const DemoLevel& level);
    void activated(Node& player);           // the demo player takes over
    void clicked(Node& element);            // a click the driver gives
    // Runs the engine's frame, recording what the demo player gave during it.
    void frame(Engine& engine, double seconds);
    // After the last frame: the end state, then the file. False (a line on stderr) when the
    // level never started or the file cannot be written.
    bool finish(Engine& engine, std::ostream& out);

private:
    std::filesystem::path file_;
    std::unique_ptr<ReplayRecorder> recorder_;
    std::map<const Node*, std::vector<scenario::Command>> plans_;
};

// The game's types with the replay's feed in the demo player's place.
void registerReplayTypes(Registry& registry);

int replay(int argc, char** argv, std::ostream& out);

} // namespace gw::app
