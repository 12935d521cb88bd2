#pragma once
// The note of one machine's engine from its controls, stepped with the game clock: the engine
// speed follows the throttle, the road speed and the work of the hydraulics, quickly up (with a
// short rev overshoot when the throttle is opened) and slowly down when it is released. It
// gives the pitch and level at which the machine's engine clip is played.
namespace gw {

// A machine's engine voice.
struct EngineVoice {
    const char* clip;          // the engine clip, its idle
    float fullPitch;           // playback rate at full engine speed (idle = 1)
    float idleLevel;           // volume at idle, standing
    float fullLevel;           // volume at full speed under full load
};

// Deep diesel (excavator, dozer, loader, roller), light (pallet jack), truck (trucks, mixer, cranes).
enum class EngineKind { Diesel, Light, Truck };
const EngineVoice& engineVoice(EngineKind kind);

class EngineNote {
public:
    static constexpr float kRiseRate = 6.f;    // share per second of the way up to the target speed
    static constexpr float kFallRate = 1.5f;   // share per second of the way down
    static constexpr float kRev = 0.4f;        // added to the target speed when the throttle opens
    static constexpr float kRevDecay = 2.f;    // per second

    explicit EngineNote(EngineKind kind) : voice_(&engineVoice(kind)) {}

    // One frame: `throttle` -1..1, `speed` as a share of the top speed 0..1, `work` 0..1 (joints moving).
    void step(float dt, float throttle, float speed, float work);

    float rpm() const { return rpm_; }        // 0 = idle, 1 = full (up to 1.2 in a rev)
    float pitch() const;
    float level() const;
    const EngineVoice& voice() const { return *voice_; }

private:
    const EngineVoice* voice_;
    float rpm_ = 0;
    float load_ = 0;
    float rev_ = 0;
    float lastThrottle_ = 0;
};

} // namespace gw
