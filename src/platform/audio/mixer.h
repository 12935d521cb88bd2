#pragma once
// Mixes the scene's playing AudioSources into a stereo float stream. sync() runs on the main
// thread after each frame; mix() on the audio thread (or the headless capture); the device
// backend holds its lock around both. One voice per playing source: its clip from the clip
// bank (all clips are made once, when the mixer is made), its volume and pitch, looped or once
// (a one-shot that ended reports isPlaying false, so the next Play starts it again).
//
// Spatial sources are heard from the active camera: their level falls with distance beyond
// kNearDistance and they are panned by their side of the view. At most kVoiceLimit voices sound
// at once (the loudest). The music (clip "music") is ducked while work sounds play. The sum
// goes through a soft limiter, so the output never reaches full scale. Gain changes are eased
// over kRampSeconds (no clicks when a loop starts or stops or a voice moves); a one-shot starts
// at once, its clip has its own attack.
// Silence while the engine's audio is paused (voices keep their place) and while the scene has
// AudioListeners but none of them is enabled on an active node.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/refs.h"

namespace gw {

class Engine;
class AudioSource;

class Mixer {
public:
    static constexpr int kVoiceLimit = 24;          // voices heard at once
    static constexpr float kNearDistance = 20.f;    // metres heard at full level
    static constexpr float kFarDistance = 160.f;    // metres beyond which a spatial source is silent
    static constexpr float kRampSeconds = 0.005f;   // gain changes are eased over this

    explicit Mixer(int sampleRate);

    void sync(Engine& engine);
    void mix(float* stereo, int frames);         // writes frames * 2 samples
    int voiceCount() const { return static_cast<int>(voices_.size()); }
    int audibleCount() const;                    // voices sounding in the next mix (≤ kVoiceLimit)
    bool silent() const { return paused_ || !listening_; }
    int sampleRate() const { return rate_; }
    float musicDuck() const { return duck_; }    // gain on the music, 1 = not ducked

private:
    struct Voice {
        NodeRef node;                            // the source's node (the source is gone with it)
        std::shared_ptr<const std::vector<float>> clip;
        std::string clipName;                    // a source given another clip plays it from the start
        double position = 0;                     // in clip samples, fractional with pitch
        float volume = 1;
        float pitch = 1;
        bool spatial = false;
        bool music = false;
        Vec3 place{0.f};                         // the node's world position at the last sync
        float left = 1, right = 1;               // channel gains for the next mix
        float heardLeft = 0, heardRight = 0;     // channel gains at the end of the last mix
        float towardLeft = 0, towardRight = 0;   // the gains being eased to
        int rampLeft = 0;                        // samples of the easing still to go
        bool started = false;                    // has been mixed once
        bool audible = true;                     // within the voice limit
        bool loop = false;
        bool finished = false;                   // a one-shot ran out
    };
    std::shared_ptr<const std::vector<float>> clip(const std::string& name, Engine& engine);
    void place(Voice& v, const Vec3& ear, const Vec3& earRight) const;
    void limitVoices();
    void duckMusic();
    void mixVoice(Voice& v, float* out, int frames) const;

    int rate_;
    std::map<const AudioSource*, Voice> voices_;
    std::map<std::string, std::shared_ptr<const std::vector<float>>> clips_;
    std::set<std::string> warned_;
    bool paused_ = false;
    bool listening_ = true;
    float duck_ = 1;
};

// The soft limiter on the mix: the identity up to 0.6, then bending toward 0.98.
float softLimit(float x);

} // namespace gw
