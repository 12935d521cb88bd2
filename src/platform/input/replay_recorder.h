#pragma once
// Recording a session and checking its playback. The recorder takes each input as the game
// receives it and each frame's length, and after the frame that crosses a whole game second
// (and at the end) the scene's state; the checker compares those states on playback.
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "platform/input/replay_format.h"
#include "platform/input/replay_hash.h"

namespace gw {

class Engine;
struct BootOptions;
struct ScreenSpace;

// The header of a session about to start with `boot` (before the program start reads the
// settings): the content's hash, the seed, the start and the settings file as it stands.
ReplayHeader sessionHeader(const BootOptions& boot, const ScreenSpace& screen, const std::string& kind);

class ReplayRecorder {
public:
    ReplayRecorder(const ReplayHeader& header, std::set<std::string> skippedScripts);

    // An input given before the next frame (or during it, e.inFrame).
    void event(const ReplayEvent& e) { writer_.event(e); }
    // The engine ran a frame of `seconds` (after its events were given).
    void frameDone(Engine& engine, double seconds);
    // The session is over: the last state. Nothing more is taken after it.
    void end(Engine& engine);
    bool ended() const { return ended_; }

    // The session so far as a replay file of its own, ending with the state now (call between
    // frames, after frameDone); the recording goes on.
    bool saveSoFar(Engine& engine, const std::filesystem::path& file, std::string* error) const;

    const ReplayWriter& writer() const { return writer_; }
    bool save(const std::filesystem::path& file, std::string* error) const { return writer_.save(file, error); }

private:
    ReplayWriter writer_;
    SceneHasher hasher_;
    NodeHashTable table_;
    std::uint32_t lastSecond_ = 0;
    bool ended_ = false;
};

// A new file name for a replay saved during play: DATA/replays/PREFIX-YYYYMMDD-HHMMSS[-N].gwr
// (the folder made if need be). "replay" for the ones the player saves, "session" for the
// ones kept by the setting.
std::filesystem::path savedReplayFile(const std::filesystem::path& dataDir, const std::string& prefix = "replay");

// Deletes all but the `keep` newest files named as savedReplayFile names them with `prefix`
// in DATA/replays; nothing else in the folder (nor outside it) is touched. How many went.
int pruneSavedReplays(const std::filesystem::path& dataDir, const std::string& prefix, std::size_t keep);

class ReplayChecker {
public:
    explicit ReplayChecker(std::set<std::string> skippedScripts) : hasher_(std::move(skippedScripts)) {}
    // Compares the scene with a recorded checkpoint: nullopt when they agree, else the line
    // "differs at S s: PATH" naming the first node whose state differs.
    std::optional<std::string> check(Engine& engine, const ReplayCheckpoint& recorded);

private:
    SceneHasher hasher_;
    NodeHashTable table_;
};

} // namespace gw
