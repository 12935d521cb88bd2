#pragma once
// The game in a window: opens the window and GL context (before anything touches the
// settings), the renderer and the audio device, boots the engine, and runs the frame loop:
// SDL events -> fingers, keys, gamepad, focus; the engine's frame; audio; rendering. An
// orderly end (window closed, the game's quit) flushes the settings store.
#include <filesystem>
#include <functional>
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
    // Set: instead of booting the game, hand the engine to a driver that runs frames itself (the
    // demo's attract mode). After each frame it calls the given step, which pumps events, plays
    // audio, draws and paces; the step returns false when the window closed (or the screenshot
    // frame was reached). The driver's result is the exit code.
    std::function<int(Engine&, const std::function<bool(Engine&)>& step)> driver;
};

// Returns the process exit code; one line on stderr for a missing display, GL or font.
int runPlaySession(const Registry& registry, const PlayOptions& options);

} // namespace gw
