#pragma once
// The headless capture of the game's sound: after every engine frame the mixer takes the
// scene's audio state (as the window's audio device does) and mixes exactly the samples of that
// frame's length of the clock into a 16-bit stereo WAV file at kSampleRate. Pause, the listener
// and every volume act on it as they do on the device.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/audio/mixer.h"
#include "platform/audio/wav_writer.h"

namespace gw {
class Engine;
} // namespace gw

namespace gw::app {

class AudioCapture {
public:
    static constexpr int kSampleRate = 48000;

    AudioCapture() : mixer_(kSampleRate) {}

    // Opens the file and hooks the engine's after-frame call; false (reason in `error`) when
    // the file cannot be written.
    bool start(Engine& engine, const std::filesystem::path& file, std::string* error);
    // The frame the engine just ran: sync, then mix and write its share of samples.
    void frame(Engine& engine);
    // Unhooks and finishes the file; false when writing it failed.
    bool finish(Engine& engine);
    double seconds() const { return static_cast<double>(writer_.framesWritten()) / kSampleRate; }

private:
    Mixer mixer_;
    WavWriter writer_;
    double clock_ = 0;          // unscaled seconds of frames captured
};

// Runs `play` with the engine's sound captured into `file`; play's exit code, or 1 when the
// file could not be written.
int captureAudio(Engine& engine, const std::filesystem::path& file, const std::function<int()>& play);

// A player starts the game at the main menu, whose first start sets both audio volumes to full;
// a run that boots straight into a level settles the same first-start values in `dataDir`
// (a store that has been through a first start is left as it is).
void settleFirstStartVolumes(const std::filesystem::path& dataDir);

} // namespace gw::app
