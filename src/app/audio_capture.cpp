/*
 * Turns the engine's frames into a sound file without an audio device. Starting hooks the engine's
 * after-frame call, each frame then mixes the samples its time is worth, and finishing unhooks
 * before closing the file.
 */
#include "app/audio_capture.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/settings_store.h"

namespace gw::app {

bool AudioCapture::start(Engine& engine, const std::filesystem::path& file, std::string* error) {
    if (!writer_.open(file, kSampleRate, error)) return false;
    clock_ = 0;
    engine.afterFrame = [this](Engine& e) { frame(e); };
    return true;
}

void AudioCapture::frame(Engine& engine) {
    mixer_.sync(engine);
    clock_ += engine.unscaledDeltaTime();
    // Rounds the running total, not each frame, so errors never add up: at 1/90 s the frames get
    // 533, 534 and 533 samples, 1600 in all.
    auto due = static_cast<long long>(std::llround(clock_ * kSampleRate)) - static_cast<long long>(writer_.framesWritten());
    // A frame of no length writes nothing, though the mixer has still been synced.
    if (due <= 0) return;
    std::vector<float> block(static_cast<size_t>(due) * 2);
    mixer_.mix(block.data(), static_cast<int>(due));
    writer_.append(block.data(), static_cast<int>(due));
}

bool AudioCapture::finish(Engine& engine) {
    // The hook holds a pointer to this object, so it must go before the capture does.
    engine.afterFrame = nullptr;
    return writer_.close();
}

int captureAudio(Engine& engine, const std::filesystem::path& file, const std::function<int()>& play) {
    AudioCapture capture;
    std::string error;
    if (!capture.start(engine, file, &error)) {
        std::fprintf(stderr, "groundwork demo: %s\n", error.c_str());
        return 1;
    }
    int code = play();
    // A failed close overrides the exit code of play.
    if (!capture.finish(engine)) {
        std::fprintf(stderr, "groundwork demo: writing %s failed\n", file.string().c_str());
        return 1;
    }
    return code;
}

void settleFirstStartVolumes(const std::filesystem::path& dataDir) {
    Log log;
    SettingsStore store(log);
    if (!store.open(dataDir) || store.getInt("First", 0) != 0) return;
    store.setInt("First", 1);
    store.setFloat("bgMusic", 1.f);
    store.setFloat("Sound", 1.f);
    store.flush();
}

} // namespace gw::app
