#pragma once
// The game in a window: opens the window and GL context (before anything touches the
// settings), the renderer and the audio device, boots the engine, and runs frames one at a
// time: SDL events -> fingers, keys, gamepad, focus; the engine's frame; audio; rendering. An
// orderly end (window closed, the game's quit) flushes the settings store.
//
// The session is a stepper (start, then tick once per frame, then finish) so that a host frame
// callback (the browser's animation frame) can drive it as well as the desktop's own loop.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/input/screen_space.h"

namespace gw {

class Registry;
class HouseAds;

// Runs the engine's frames in place of the game (the demo's attract mode); the session shows,
// sounds and paces each of them.
class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    // Runs one engine frame; false when there is nothing more to run.
    virtual bool frame(Engine& engine) = 0;
    // The run is over; `stopped`: the window closed before the driver was done. The exit code.
    virtual int finish(Engine& engine, bool stopped) = 0;
};

struct PlayOptions {
    static constexpr double kLongPress = 1.0;   // seconds
    BootOptions boot;
    int frames = 0;                       // > 0: stop after this many frames (fixed 1/60 s each)
    std::filesystem::path screenshot;     // with frames: the last frame as a PNG
    bool echoLog = false;
    int width = 1280, height = 720;       // window size, points
    FrameDriver* driver = nullptr;        // set: it runs the frames instead of the booted game
    bool selfPaced = true;                // sleep to keep a driver's frames in real time (off when a host callback paces)
    double speed = 1;                     // a self-paced driver's frames at this many times real time
    bool watchOnly = false;               // the driver's frames take no input from the player (a replay)
    std::filesystem::path record;         // set: the session (without a driver) is recorded there as a replay
    std::string saveReplayControl;        // a finger held on this element (a path) for kLongPress saves the replay so far, as F9
    // A stored setting (an int, 0 = off): when on, a level's end (the scene leaves levelScene)
    // and the session's end keep the session so far in DATA/replays, the kKeptReplays newest.
    static constexpr std::size_t kKeptReplays = 10;
    std::string keepReplaysSetting;
    std::string levelScene;
};

class PlaySession {
public:
    PlaySession(const Registry& registry, const PlayOptions& options);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // Opens the window, GL, audio and boots the game (or hands the engine to the driver).
    // False when that failed (one line on stderr for a missing display, GL or font); call finish.
    bool start();
    // One frame. False when the run is over (window closed, the game quit, the last frame of
    // --frames shown, the driver done); then call finish.
    bool tick();
    // Shuts the engine down (flushing the settings) and closes devices; the exit code.
    // Further calls return the same code.
    int finish();

    Engine& engine();
    // The game's own ad cards as drawn over the frame.
    const HouseAds& ads() const;
    // The drawable area of the last frame shown.
    ScreenSpace screen() const;
    // The page (or app) went to the background or came back, told by the host at once (a hidden
    // page gets no frames to read events in): pauses as focus loss does and writes the settings.
    void setHidden(bool hidden);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// start, tick until over, finish: the desktop's loop. Returns the process exit code.
int runPlaySession(const Registry& registry, const PlayOptions& options);

} // namespace gw
