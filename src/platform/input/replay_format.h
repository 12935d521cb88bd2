#pragma once
// Replay files: a session recorded as its inputs, frame by frame, with a hash of the scene's
// state once a game second and at the end. The layout is described in docs/replay.md.
//
// ReplayWriter builds a file in memory as the session runs; readReplay reads a whole file back
// (refusing another format version, a truncated or a corrupt file with one line).
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace gw {

inline constexpr int kReplayFormatVersion = 1;

// How the session started: enough to start it again the same way.
struct ReplayHeader {
    int version = kReplayFormatVersion;
    std::string content;          // hash of the content folder (contentHash)
    std::uint64_t seed = 1;       // the engine's random seed
    std::string kind = "play";    // "play" (a player in the window) or "demo" (a demo player's level)
    std::string scene;            // the start scene ("" = the first of the list)
    int mode = 0;                 // the game mode applied at program start; 0 = none
    int demoMode = 0, demoLevel = 0;   // kind "demo": the level played
    float screenWidth = 1920, screenHeight = 1080, screenScale = 1;   // the screen the canvas was fitted to
    std::string settings;         // the settings file as it was at the start ("" = none)
};

// One input as the game received it.
enum class ReplayEventKind : std::uint8_t {
    // Element-level input, as the demo player and the headless runner give it.
    Axis = 0x20,          // name = axis, value
    Press = 0x21,         // name = element path
    Release = 0x22,
    Click = 0x23,
    Tap = 0x24,           // name = 3D node path
    Drag = 0x25,          // name = element path, other = the element dropped onto
    Activate = 0x26,      // name = node path: the demo's player takes over
    // The window's fingers (id 0 = the mouse), points in canvas units.
    FingerDown = 0x30,
    FingerMove = 0x31,
    FingerUp = 0x32,
    FingersCancelled = 0x33,
    Wheel = 0x34,         // point, value = steps
    // Keys mapped to game actions (DeviceAxes key names) and the gamepad.
    Key = 0x38,           // name = key, id = 1 down / 0 up
    PadAxis = 0x39,       // id = PadAxis, value
    PadButton = 0x3A,     // id = PadButton, value = 1 down / 0 up
    DevicesReleased = 0x3B,
    // Focus and pause: id 0 = came back, 1 = focus lost, 2 = sent to the background.
    Focus = 0x40,
};

struct ReplayEvent {
    ReplayEventKind kind = ReplayEventKind::Axis;
    bool inFrame = false;         // given during the frame, at the demo player's update (else before it)
    std::string name;
    std::string other;
    int id = 0;
    Vec2 point{0.f};
    float value = 0;
    bool operator==(const ReplayEvent&) const = default;
};

// The scene's state at a moment: the whole hash and, per node in tree order, its own hash as
// far as it changed since the previous checkpoint (all of them at the first).
struct ReplayCheckpoint {
    std::uint32_t second = 0;     // whole game seconds at the checkpoint
    std::uint64_t hash = 0;
    std::uint32_t nodeCount = 0;
    std::vector<std::pair<std::uint32_t, std::uint16_t>> changed;   // (node index, node hash), indices ascending
};

struct ReplayFrame {
    double seconds = 0;           // the frame's unscaled length
    std::vector<ReplayEvent> events;
    std::optional<ReplayCheckpoint> check;   // after the frame
};

struct Replay {
    ReplayHeader header;
    std::vector<ReplayFrame> frames;
    ReplayCheckpoint end;         // after the last frame
};

// Appends a session to a buffer as it runs: events, then their frame, then its checkpoint.
class ReplayWriter {
public:
    explicit ReplayWriter(const ReplayHeader& header);
    void event(const ReplayEvent& e);
    void frame(double seconds);
    void checkpoint(const ReplayCheckpoint& c);
    // The last record; the writer takes no more after it.
    void end(std::uint64_t frames, const ReplayCheckpoint& c);

    const std::string& bytes() const { return out_; }
    std::uint64_t frames() const { return frames_; }
    // Writes the file whole (a temp file renamed into place); false with *error when it cannot.
    bool save(const std::filesystem::path& file, std::string* error) const;

private:
    void name(const std::string& text);      // a name's id, defined on first use
    void payload(const ReplayCheckpoint& c);

    std::string out_;
    std::map<std::string, std::uint32_t> names_;
    double lastSeconds_ = -1;
    std::uint64_t frames_ = 0;
    bool ended_ = false;
};

// The file read whole, or one line saying why it cannot be played.
struct ReplayRead {
    std::optional<Replay> replay;
    std::string error;
};
ReplayRead readReplay(const std::filesystem::path& file);
ReplayRead parseReplay(const std::string& bytes, const std::string& label);

// Where each event record of a file starts, in reading order, with the frame it belongs to
// (for tools that point at a record); empty when the bytes are not a readable replay.
struct ReplayEventAt {
    std::size_t frame = 0;
    std::size_t offset = 0;       // the record's first byte (its tag)
    ReplayEvent event;
};
std::vector<ReplayEventAt> replayEventOffsets(const std::string& bytes);

} // namespace gw
