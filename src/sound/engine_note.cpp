/*
 * Models engine speed and load as two values that chase targets set by the controls. step() must
 * run once per frame; pitch() and level() then turn the current values into playback settings of
 * the chosen voice.
 */
#include "sound/engine_note.h"

#include <algorithm>
#include <cmath>

namespace gw {

namespace {
constexpr EngineVoice kDiesel{"engine_diesel", 2.4f, 0.30f, 0.75f};
constexpr EngineVoice kLight{"engine_light", 2.0f, 0.18f, 0.45f};
constexpr EngineVoice kTruck{"engine_truck", 2.2f, 0.25f, 0.65f};
constexpr float kOpened = 0.4f;               // throttle above which a rev may start
} // namespace

const EngineVoice& engineVoice(EngineKind kind) {
    switch (kind) {
        case EngineKind::Diesel: return kDiesel;
        case EngineKind::Light: return kLight;
        case EngineKind::Truck: break;
    }
    return kTruck;
}

void EngineNote::step(float dt, float throttle, float speed, float work) {
    if (dt <= 0) return;
    float push = std::clamp(std::abs(throttle), 0.f, 1.f);
    speed = std::clamp(speed, 0.f, 1.f);
    work = std::clamp(work, 0.f, 1.f);
    float target = std::min(1.f, 0.65f * push + 0.35f * speed + 0.5f * work);
    // Only crossing the threshold starts a rev; a throttle held open lets it die away.
    if (push > kOpened && std::abs(lastThrottle_) <= kOpened) rev_ = kRev;
    rev_ *= std::exp(-kRevDecay * dt);
    lastThrottle_ = throttle;
    // An opened throttle overshoots the speed the load settles at: the rev.
    target = std::min(1.2f, target + rev_);
    float rate = target > rpm_ ? kRiseRate : kFallRate;
    // The cap of 1 stops a long frame from passing the target: rising with dt 0.2, 6 * 0.2 = 1.2
    // becomes 1.
    rpm_ += (target - rpm_) * std::min(1.f, rate * dt);
    float loadTarget = std::max(push, 0.9f * work);
    load_ += (loadTarget - load_) * std::min(1.f, (loadTarget > load_ ? 8.f : 2.f) * dt);
}

float EngineNote::pitch() const {
    // A diesel at rpm 0.5 plays at 1 + 1.4 * 0.5 = 1.7.
    return 1.f + (voice_->fullPitch - 1.f) * rpm_;
}

float EngineNote::level() const {
    float drive = std::min(1.f, 0.5f * rpm_ + 0.5f * load_);
    return voice_->idleLevel + (voice_->fullLevel - voice_->idleLevel) * drive;
}

} // namespace gw
