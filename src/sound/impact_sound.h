#pragma once
// A landing's thud: on a dynamic body's node, it keeps the body's velocity of each physics step
// and, when a solid collision begins, has WorkSounds play "thud" where the body is, as loud as
// the speed lost in the impact (kQuiet m/s and less is silent, kLoud m/s and more is full).
// Bodies settling at the start (within kSettleTime of the body's first step) make no sound.
// WorkSounds puts one on every dynamic body of the scene.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace gw {

class Registry;

class ImpactSound final : public NodeScript {
public:
    static constexpr float kQuiet = 0.8f;          // m/s
    static constexpr float kLoud = 12.f;           // m/s
    static constexpr double kSettleTime = 1.0;     // game seconds

    void fixedUpdate() override;
    void onCollisionEnter(Node& other) override;

    // Thud volume 0..1 of an impact losing `speed` m/s.
    static float levelOf(float speed);

private:
    Vec3 lastVelocity_{0.f};
    double firstStep_ = -1;
};

void registerImpactSound(Registry& registry);

} // namespace gw
