#pragma once
// The SDL audio device that plays the Mixer: 48 kHz stereo float. With no audio device the
// game plays in silence (open() says why, once).
#include <memory>
#include <string>

#include "platform/audio/mixer.h"

namespace gw {

class Engine;

class SdlAudioDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool open(std::string* error);
    bool isOpen() const { return device_ != 0; }
    // Hands the scene's audio state to the mixer (main thread, under the device lock).
    void sync(Engine& engine);

private:
    static void fill(void* self, unsigned char* stream, int bytes);
    unsigned device_ = 0;
    std::unique_ptr<Mixer> mixer_;
};

} // namespace gw
