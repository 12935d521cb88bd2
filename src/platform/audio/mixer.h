#pragma once
// Mixes the scene's playing AudioSources into a stereo float stream. sync() runs on the main
// thread after each frame; mix() on the audio thread; the device backend holds its lock around
// both. One voice per playing source: its clip from procedural_clips, its volume, looped or
// once (a one-shot that ended reports isPlaying false, so the next Play starts it again).
// Silence while the engine's audio is paused (voices keep their place) and while the scene has
// AudioListeners but none of them is enabled on an active node.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/refs.h"

namespace gw {

class Engine;
class AudioSource;

class Mixer {
public:
    explicit Mixer(int sampleRate) : rate_(sampleRate) {}

    void sync(Engine& engine);
    void mix(float* stereo, int frames);         // writes frames * 2 samples
    int voiceCount() const { return static_cast<int>(voices_.size()); }
    bool silent() const { return paused_ || !listening_; }
    int sampleRate() const { return rate_; }

private:
    struct Voice {
        NodeRef node;                            // the source's node (the source is gone with it)
        std::shared_ptr<const std::vector<float>> clip;
        size_t position = 0;
        float volume = 1;
        bool loop = false;
        bool finished = false;                   // a one-shot ran out
    };
    std::shared_ptr<const std::vector<float>> clip(const std::string& name, Engine& engine);

    int rate_;
    std::map<const AudioSource*, Voice> voices_;
    std::map<std::string, std::shared_ptr<const std::vector<float>>> clips_;
    std::set<std::string> warned_;
    bool paused_ = false;
    bool listening_ = true;
};

} // namespace gw
