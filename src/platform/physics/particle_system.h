#pragma once
// Colliding particles: every `Particles` with `collision` on an active node has its particles
// simulated (emission rate, lifetime, speed and gravity of its preset), each particle's motion
// over a step is cast against the volumes (triggers included) and the particle ends where it
// hits. Each step, every node an effect's particles hit hears one hit (however many particles
// landed on it), as does the effect's node for each such node; delivery follows the contacts.
// Effects without `collision` are only drawn.
//
// Particles leave along the node's forward axis (+Z) within the preset's cone. Directions and
// lifetimes come from the engine's random source, so runs repeat exactly. Volumes of the
// effect's own node, its subtree and its body are never hit.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/refs.h"

namespace gw {

class Engine;
class Particles;
class PhysicsSystem;

class ParticleSystem {
public:
    static constexpr int kMaxParticles = 48;   // live particles per effect; emission waits beyond it

    struct Preset {
        float rate;       // particles per second while emitting
        float lifetime;   // seconds
        float speed;      // m/s at emission
        float gravity;    // multiple of the world's gravity (negative rises)
        float spread;     // half-angle of the emission cone, degrees
    };
    // The preset of that name; unknown names use "dust".
    static const Preset& preset(const std::string& name);

    ParticleSystem(Engine& engine, PhysicsSystem& physics);

    // One physics step of dt seconds: emit, move, cast, deliver hits.
    void step(float dt);
    void clear();
    // Live particles of an effect (0 when it is not simulated).
    int liveCount(const Particles& effect) const;

private:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age;
        float lifetime;
    };
    struct Emitter {
        Particles* effect;
        NodeRef node;
        float pending = 0;                // emission owed, in particles
        std::vector<Particle> particles;
    };
    void refreshEmitters();               // once per frame: the colliding effects, in tree order
    void emit(Emitter& e, const Preset& p, float dt);
    // Moves and casts the particles; adds (effect, hit node) once per node hit this step.
    void advance(Emitter& e, const Preset& p, float dt, std::vector<std::pair<NodeRef, NodeRef>>& hits);

    Engine& engine_;
    PhysicsSystem& physics_;
    std::vector<Emitter> emitters_;
    std::uint64_t scannedFrame_ = ~0ull;
};

} // namespace gw
