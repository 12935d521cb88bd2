/*
 * Plays the mixer through SDL's default output: open() starts the device, SDL then calls fill() on
 * its own thread, and sync() takes the device lock so the two don't use the mixer at once.
 */
#include "platform/audio/sdl_audio_device.h"

#include <SDL.h>

namespace gw {

SdlAudioDevice::~SdlAudioDevice() {
    // Closing ends the callbacks before mixer_, which they use, is destroyed.
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioDevice::open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = std::string("no audio (") + SDL_GetError() + "); playing without sound";
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::fill;
    want.userdata = this;
    // The mixer must exist before the device starts, as fill() uses it unchecked.
    mixer_ = std::make_unique<Mixer>(want.freq);
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        *error = std::string("no audio device (") + SDL_GetError() +
                 "); playing without sound (check the sound server, or set SDL_AUDIODRIVER)";
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioDevice::sync(Engine& engine) {
    if (!device_) return;
    SDL_LockAudioDevice(device_);
    mixer_->sync(engine);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudioDevice::fill(void* self, unsigned char* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    // A stereo float frame takes 8 bytes, so 8192 bytes are 1024 frames.
    device->mixer_->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

} // namespace gw
