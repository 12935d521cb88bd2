/*
 * Records the body's velocity at each physics step and compares it with the velocity found when a
 * collision begins; the length of the difference sets the thud's volume.
 */
#include "sound/impact_sound.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/physics/physics_components.h"
#include "sound/work_sounds.h"

namespace gw {

// A loss of 6.4 m/s gives (6.4 - 0.8) / 11.2 = 0.5.
float ImpactSound::levelOf(float speed) { return std::clamp((speed - kQuiet) / (kLoud - kQuiet), 0.f, 1.f); }

void ImpactSound::fixedUpdate() {
    if (firstStep_ < 0) firstStep_ = engine().time();
    if (Body* b = node().get<Body>()) lastVelocity_ = b->velocity();
}

void ImpactSound::onCollisionEnter(Node& /*other*/) {
    Body* b = node().get<Body>();
    // Without a recorded step there is no earlier velocity to compare with.
    if (!b || firstStep_ < 0 || engine().time() - firstStep_ < kSettleTime) return;
    float lost = glm::length(lastVelocity_ - b->velocity());
    float level = levelOf(lost);
    if (level <= 0) return;
    if (WorkSounds* sounds = engine().findScript<WorkSounds>())
        sounds->playAt("thud", node().position(), level, 1.f);
}

void registerImpactSound(Registry& r) {
    r.add<ImpactSound>("ImpactSound");
}

} // namespace gw
