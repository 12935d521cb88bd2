/*
 * Turns the scene's playing sources into voices, and the voices into interleaved stereo. sync()
 * matches voices to sources, copies their settings, then places, limits and ducks; each of these
 * steps works on what the one before left in the voice. mix() reads the voices and never the
 * sources: it moves each position on, eases the gains and marks one-shots that ran out. The next
 * sync() carries that mark back to the source. Both change the same voices, so they must not
 * overlap.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/procedural_clips.h"
#include "platform/camera/camera_view.h"
#include "platform/core/components.h"
#include "platform/core/engine.h"

namespace gw {

namespace {

constexpr float kKnee = 0.6f;
constexpr float kCeiling = 0.98f;
// The lower bound keeps every step forward, so a one-shot reaches its end and a position never
// goes negative.
constexpr float kMinPitch = 0.05f, kMaxPitch = 4.f;
constexpr float kDuckDepth = 0.5f;         // music gain with the work at full level
// Ten syncs cover about 57% of the way (1 - 0.92^10), so the speed of the ducking follows the rate
// of syncs.
constexpr float kDuckRate = 0.08f;         // share of the way to the target per sync
constexpr float kPanWidth = 0.8f;          // how far a source fully to one side pans (1 = hard)

} // namespace

float softLimit(float x) {
    float a = std::abs(x);
    if (a <= kKnee) return x;
    // The division inside tanh gives the curve slope 1 at the knee, so it joins the straight part
    // without a corner. An input of 1 comes out as about 0.90, and -1 as about -0.90.
    float bent = kKnee + (kCeiling - kKnee) * std::tanh((a - kKnee) / (kCeiling - kKnee));
    return x < 0 ? -bent : bent;
}

Mixer::Mixer(int sampleRate) : rate_(sampleRate) {
    // Voices of the same clip share one read-only buffer and differ only in their own position.
    for (const std::string& name : clipNames())
        clips_[name] = std::make_shared<const std::vector<float>>(makeClip(name, rate_));
}

std::shared_ptr<const std::vector<float>> Mixer::clip(const std::string& name, Engine& engine) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    if (warned_.insert(name).second) engine.log().warn("audio: no clip named '" + name + "'; it plays silence");
    auto made = std::make_shared<const std::vector<float>>();
    // Stored under the unknown name, so the next lookup finds the empty clip at once.
    clips_[name] = made;
    return made;
}

int Mixer::audibleCount() const {
    int n = 0;
    // Counts voices within the limit, even while the mix is paused or not listening.
    for (auto& [source, v] : voices_) n += v.audible ? 1 : 0;
    return n;
}

void Mixer::sync(Engine& engine) {
    paused_ = engine.audioPaused();
    bool anyListener = false, enabledListener = false;
    for (AudioListener* l : engine.findAll<AudioListener>(true)) {
        anyListener = true;
        if (l->isActiveAndEnabled()) enabledListener = true;
    }
    // Unlike a pause, not listening only brings the gains to zero: positions move on and one-shots
    // still end on time.
    listening_ = !anyListener || enabledListener;
    CameraView view = activeCameraView(engine);
    Vec3 earRight = view.rotation * Vec3(1, 0, 0);

    std::set<const AudioSource*> playing;
    for (AudioSource* s : engine.findAll<AudioSource>()) {
        if (!s->isActiveAndEnabled() || !s->isPlaying) continue;
        auto it = voices_.find(s);
        // The map is keyed by address, and a new source may sit where a deleted one was; the node
        // tells them apart. This comes before the finished test, so an old voice's end cannot stop
        // a source that was just given another clip.
        if (it != voices_.end() && (it->second.node.get() != &s->node() || it->second.clipName != s->clip)) {
            voices_.erase(it);
            it = voices_.end();
        }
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
            v.clipName = s->clip;
            v.music = s->clip == "music";
            it = voices_.emplace(s, std::move(v)).first;
        }
        Voice& v = it->second;
        v.volume = std::clamp(s->volume, 0.f, 1.f);
        // clamp would let NaN through, so a pitch that is not finite plays at 1; a pitch of 0
        // plays at 0.05.
        v.pitch = std::isfinite(s->pitch) ? std::clamp(s->pitch, kMinPitch, kMaxPitch) : 1.f;
        v.loop = s->loop;
        v.spatial = s->spatial;
        v.place = s->node().position();
        place(v, view.position, earRight);
    }
    // Drops the voices of sources that stopped, were disabled or are gone; playing again starts a
    // new voice from the beginning.
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (!playing.count(it->first)) it = voices_.erase(it);
        else ++it;
    }
    // Ducking needs the audible flags, so it follows the limit; the music is thus ranked by its
    // level before ducking.
    limitVoices();
    duckMusic();
}

// Channel gains of one voice: its volume, then for a spatial one the distance and the side.
void Mixer::place(Voice& v, const Vec3& ear, const Vec3& earRight) const {
    v.left = v.right = v.volume;
    if (!v.spatial) return;
    Vec3 toSource = v.place - ear;
    float distance = glm::length(toSource);
    float level = 0;
    if (distance < kFarDistance) {
        // Full level up to 20 m, then falling as 1 / distance: 0.5 at 40 m. At 140 m it is 0.143,
        // halved by the fade below to about 0.07.
        level = kNearDistance / std::max(kNearDistance, distance);
        // Fades to nothing over the last quarter of the range, so a source never drops out abruptly.
        float fadeStart = kFarDistance * 0.75f;
        if (distance > fadeStart) level *= (kFarDistance - distance) / (kFarDistance - fadeStart);
    }
    // Practically at the ear there is no direction to divide out, so the source sounds centred.
    float side = distance > 1e-3f ? glm::dot(toSource / distance, earRight) * kPanWidth : 0.f;
    // A source fully to the right has side 0.8 and an angle of 81 degrees, giving about 0.22 left
    // and 1.40 right before volume and distance.
    float angle = (side + 1.f) * 0.25f * 3.14159265f;   // equal power: centre gives both 1
    v.left = v.volume * level * std::cos(angle) * 1.41421356f;
    v.right = v.volume * level * std::sin(angle) * 1.41421356f;
}

// Over the limit the quietest voices wait (silent, in place) until they are among the loudest.
void Mixer::limitVoices() {
    std::vector<std::pair<float, Voice*>> byLevel;
    for (auto& [source, v] : voices_) {
        v.audible = true;
        byLevel.push_back({std::max(v.left, v.right), &v});
    }
    if (static_cast<int>(byLevel.size()) <= kVoiceLimit) return;
    // Stable, so voices of equal level keep the map's order and do not take turns at the limit
    // from sync to sync.
    std::stable_sort(byLevel.begin(), byLevel.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (size_t i = kVoiceLimit; i < byLevel.size(); ++i) byLevel[i].second->audible = false;
}

// The louder the work sounds, the lower the music, eased from sync to sync.
void Mixer::duckMusic() {
    float work = 0;
    for (auto& [source, v] : voices_)
        if (!v.music && v.audible && !v.finished) work += std::max(v.left, v.right);
    // Work adding up to 0.4 aims at 0.8; from 1 upward the target stays at 0.5.
    float target = 1.f - kDuckDepth * std::min(1.f, work);
    duck_ += (target - duck_) * kDuckRate;
    // place() sets these gains anew on each sync, so the factor does not pile up.
    for (auto& [source, v] : voices_)
        if (v.music) { v.left *= duck_; v.right *= duck_; }
}

// Adds one voice to out. The clip must not be empty, which mix() checks, as the code reads
// samples[at] and wraps by the size.
void Mixer::mixVoice(Voice& v, float* out, int frames) const {
    const std::vector<float>& samples = *v.clip;
    const double size = static_cast<double>(samples.size());
    const double step = v.pitch;
    bool heard = listening_ && v.audible;
    float toLeft = heard ? v.left : 0.f, toRight = heard ? v.right : 0.f;
    if (!v.started) {
        v.started = true;
        // With both pairs already at the target, the test below starts no ramp; a loop keeps its
        // zeros and eases in.
        if (!v.loop) { v.heardLeft = v.towardLeft = toLeft; v.heardRight = v.towardRight = toRight; }
    }
    if (toLeft != v.towardLeft || toRight != v.towardRight) {
        v.towardLeft = toLeft;
        v.towardRight = toRight;
        // 220 samples at 44100. At least 1, as the slope is divided by it.
        v.rampLeft = std::max(1, static_cast<int>(kRampSeconds * static_cast<float>(rate_)));
    }
    float dLeft = 0, dRight = 0;
    if (v.rampLeft > 0) {
        // A ramp may outlast one buffer; the slope is worked out again from what is left, and a
        // new target sets out from the gain now heard.
        dLeft = (toLeft - v.heardLeft) / static_cast<float>(v.rampLeft);
        dRight = (toRight - v.heardRight) / static_cast<float>(v.rampLeft);
    } else {
        v.heardLeft = toLeft;
        v.heardRight = toRight;
    }
    if (v.heardLeft == 0 && v.heardRight == 0 && toLeft == 0 && toRight == 0) {
        // Unheard voices still run on, so a one-shot ends when it would have.
        v.position += step * frames;
        if (v.position >= size) {
            if (v.loop) v.position = std::fmod(v.position, size);
            else v.finished = true;
        }
        return;
    }
    for (int i = 0; i < frames; ++i) {
        // Tested before each read, so the index stays inside the clip. fmod keeps the fraction:
        // 1000.5 in a clip of 1000 goes on at 0.5.
        if (v.position >= size) {
            if (!v.loop) { v.finished = true; break; }
            v.position = std::fmod(v.position, size);
        }
        if (v.rampLeft > 0) {
            v.heardLeft += dLeft;
            v.heardRight += dRight;
            // Lands exactly on the target; a rounding remainder would keep a muted voice out of
            // the silent path above.
            if (--v.rampLeft == 0) { v.heardLeft = toLeft; v.heardRight = toRight; }
        }
        size_t at = static_cast<size_t>(v.position);
        float frac = static_cast<float>(v.position - static_cast<double>(at));
        float a = samples[at];
        // The last sample of a loop blends into the first, that of a one-shot into silence.
        float b = at + 1 < samples.size() ? samples[at + 1] : (v.loop ? samples[0] : 0.f);
        float x = a + (b - a) * frac;
        out[2 * i] += x * v.heardLeft;
        out[2 * i + 1] += x * v.heardRight;
        v.position += step;
    }
}

void Mixer::mix(float* out, int frames) {
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.f);
    if (paused_) {
        // Back from a pause every voice eases in again.
        for (auto& [source, v] : voices_) v.heardLeft = v.heardRight = v.towardLeft = v.towardRight = 0;
        return;
    }
    for (auto& [source, v] : voices_) {
        // With an empty clip a one-shot counts as ended at once, while a loop stays on as a silent
        // voice.
        if (v.clip->empty() || v.finished) { v.finished = !v.loop; continue; }
        mixVoice(v, out, frames);
    }
    // Limits the sum, not each voice: two samples of 0.5 add up to 1 and leave as about 0.90.
    for (int i = 0; i < frames * 2; ++i) out[i] = softLimit(out[i]);
}

} // namespace gw
