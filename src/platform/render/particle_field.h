#pragma once
// The particles of every Particles component of the scene, simulated on the CPU per preset and
// drawn as camera-facing quads. Emission follows the component (emitting while it plays on an
// active node); particles already out finish their life after it stops. Scaled game time, so a
// paused game freezes them.
#include <map>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/refs.h"

namespace gw {

class Engine;
class Particles;

struct ParticlePreset {
    float rate;             // particles per second
    float life;             // seconds
    float speed;            // initial speed, m/s
    float spread;           // 0 = straight up the node's +Y, 1 = any direction of the upper half
    float gravity;          // m/s^2 downward (negative rises)
    float sizeStart, sizeEnd;
    glm::vec4 colorA, colorB;   // each particle picks a colour between these
    float area;             // > 0: spawn over a square of this side, this high above (rain, snow)
};

const ParticlePreset& particlePreset(const std::string& name);

struct Particle {
    glm::vec3 position, velocity;
    glm::vec4 color;
    float age, life, sizeStart, sizeEnd;
};

class ParticleField {
public:
    static constexpr size_t kMaxParticles = 6000;

    // drift: m/s^2 that smoke and dust are pushed by (away from the camera, so they never
    // hang between it and the machine).
    void update(Engine& engine, float dt, const glm::vec3& drift = glm::vec3(0.f));
    // One quad per particle, 6 vertices each: position (xyz), corner uv, colour; appended.
    // Particles within a few metres of the eye fade out, so a puff never covers the view.
    void buildQuads(const glm::vec3& cameraRight, const glm::vec3& cameraUp, const glm::vec3& eye, std::vector<float>& out) const;
    size_t count() const;

private:
    struct Emitter {
        NodeRef node;
        std::string preset;
        float carry = 0;     // fractional particles owed
        std::vector<Particle> particles;
        bool seen = false;
    };
    std::map<const Particles*, Emitter> emitters_;
    std::mt19937 rng_{12345};
};

} // namespace gw
