#pragma once
// The game in a window: opens the window and GL context (before anything touches the
// settings), the renderer and the audio device, boots the engine, and runs the frame loop:
// SDL events -> fingers, keys, gamepad, focus; the engine's frame; audio; rendering. An
// orderly end (window closed, the game's quit) flushes the settings store.
#include <filesystem>
#include <string>

#include "platform/core/engine.h"

namespace gw {

class Registry;

struct PlayOptions {
    BootOptions boot;
    int frames = 0;                       // > 0: stop after this many frames (fixed 1/60 s each)
    std::filesystem::path screenshot;     // with frames: the last frame as a PNG
    bool echoLog = false;
    int width = 1280, height = 720;       // window size, points
};

// Returns the process exit code; one line on stderr for a missing display, GL or font.
int runPlaySession(const Registry& registry, const PlayOptions& options);

} // namespace gw
