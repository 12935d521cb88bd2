#include "platform/audio/mixer.h"

#include <algorithm>

#include "platform/audio/procedural_clips.h"
#include "platform/core/components.h"
#include "platform/core/engine.h"

namespace gw {

std::shared_ptr<const std::vector<float>> Mixer::clip(const std::string& name, Engine& engine) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    if (!isKnownClip(name) && warned_.insert(name).second)
        engine.log().warn("audio: no clip named '" + name + "'; it plays silence");
    auto made = std::make_shared<const std::vector<float>>(makeClip(name, rate_));
    clips_[name] = made;
    return made;
}

void Mixer::sync(Engine& engine) {
    paused_ = engine.audioPaused();
    bool anyListener = false, enabledListener = false;
    for (AudioListener* l : engine.findAll<AudioListener>(true)) {
        anyListener = true;
        if (l->isActiveAndEnabled()) enabledListener = true;
    }
    listening_ = !anyListener || enabledListener;

    std::set<const AudioSource*> playing;
    for (AudioSource* s : engine.findAll<AudioSource>()) {
        if (!s->isActiveAndEnabled() || !s->isPlaying) continue;
        auto it = voices_.find(s);
        if (it != voices_.end() && it->second.node.get() != &s->node()) { voices_.erase(it); it = voices_.end(); }
        if (it != voices_.end() && it->second.finished) {
            // The one-shot ended: the source stops, so its next Play starts over.
            s->isPlaying = false;
            voices_.erase(it);
            continue;
        }
        playing.insert(s);
        if (it == voices_.end()) {
            Voice v;
            v.node = NodeRef(&s->node());
            v.clip = clip(s->clip, engine);
            it = voices_.emplace(s, std::move(v)).first;
        }
        it->second.volume = std::clamp(s->volume, 0.f, 1.f);
        it->second.loop = s->loop;
    }
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (!playing.count(it->first)) it = voices_.erase(it);
        else ++it;
    }
}

void Mixer::mix(float* out, int frames) {
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.f);
    if (paused_) return;
    for (auto& [source, v] : voices_) {
        const std::vector<float>& samples = *v.clip;
        if (samples.empty() || v.finished) { v.finished = !v.loop; continue; }
        float gain = listening_ ? v.volume : 0.f;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= samples.size()) {
                if (!v.loop) { v.finished = true; break; }
                v.position = 0;
            }
            float x = samples[v.position++] * gain;
            out[2 * i] += x;
            out[2 * i + 1] += x;
        }
    }
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

} // namespace gw
