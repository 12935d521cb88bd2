/*
 * Simulates the particles of effects that have collision turned on and reports the nodes they hit.
 * Each step refreshes the emitter list, moves the living particles, then emits new ones, so a new
 * particle first moves in the following step. Hits from all emitters are gathered and handed to
 * the physics system after the loop, so the code that receives them doesn't run while the emitters
 * are being walked. An emitter carries its particles and its fraction of a particle due from step
 * to step.
 */
#include "platform/physics/particle_system.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/components.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_system.h"

namespace gw {

namespace {
constexpr float kGravity = 9.81f;
}

const ParticleSystem::Preset& ParticleSystem::preset(const std::string& name) {
    static const std::map<std::string, Preset> presets = {
        //            rate  life  speed gravity spread
        {"dust",     {12.f, 1.5f, 1.5f, -0.05f, 30.f}},
        {"sand",     {30.f, 2.0f, 3.0f, 1.0f, 10.f}},
        {"water",    {40.f, 1.5f, 5.0f, 1.0f, 8.f}},
        {"smoke",    {15.f, 2.5f, 1.5f, -0.1f, 20.f}},
        {"rain",     {40.f, 1.5f, 8.0f, 1.0f, 3.f}},
        {"snow",     {20.f, 4.0f, 1.0f, 0.1f, 15.f}},
        {"confetti", {40.f, 3.0f, 6.0f, 0.5f, 40.f}},
        {"sparks",   {40.f, 0.6f, 6.0f, 1.0f, 45.f}},
    };
    auto it = presets.find(name);
    // Unknown names fall back to dust. The map is static, so the returned reference stays valid.
    return it != presets.end() ? it->second : presets.at("dust");
}

ParticleSystem::ParticleSystem(Engine& engine, PhysicsSystem& physics) : engine_(engine), physics_(physics) {}

void ParticleSystem::clear() {
    emitters_.clear();
    // No real frame count is expected to match this value, so the next step scans again even
    // within the same frame.
    scannedFrame_ = ~0ull;
}

int ParticleSystem::liveCount(const Particles& effect) const {
    for (auto& e : emitters_)
        if (e.effect == &effect && e.node.get()) return static_cast<int>(e.particles.size());
    return 0;
}

void ParticleSystem::refreshEmitters() {
    // Several steps may run in one frame; the scan is done only for the first.
    if (scannedFrame_ == engine_.frameCount()) return;
    scannedFrame_ = engine_.frameCount();
    std::vector<Emitter> next;
    for (Component* c : engine_.tracked<Particles>()) {
        auto* p = static_cast<Particles*>(c);
        if (!p->collision) continue;
        // The node is compared as well as the address, since a new component may be created where
        // a deleted one was. A match keeps its particles; entries not carried over are dropped
        // with theirs.
        auto it = std::find_if(emitters_.begin(), emitters_.end(), [&](const Emitter& e) { return e.effect == p && e.node.get() == &p->node(); });
        if (it != emitters_.end()) next.push_back(std::move(*it));
        else next.push_back(Emitter{p, NodeRef(&p->node()), 0.f, {}});
    }
    emitters_ = std::move(next);
}

void ParticleSystem::emit(Emitter& e, const Preset& p, float dt) {
    // At rate 12 and a step of 1/60 s this adds 0.2, so about every fifth step emits one particle.
    e.pending += p.rate * dt;
    Node& n = *e.node.get();
    Vec3 origin = n.position();
    Quat rot = n.rotation();
    while (e.pending >= 1.f) {
        e.pending -= 1.f;
        // The particle due is used up even when the emitter is full, so no backlog bursts out once
        // there is room.
        if (static_cast<int>(e.particles.size()) >= kMaxParticles) continue;
        // A direction in the cone around local +Z, uniform over the cap's solid angle.
        float cosMax = std::cos(glm::radians(p.spread));
        // Drawing the cosine evenly, not the angle, is what avoids crowding at the cone's axis.
        // Each particle takes three random draws: angle from the axis, turn around it, and
        // lifetime; changing their number or order changes what later users of the generator get.
        float c = 1.f - engine_.random().value() * (1.f - cosMax);
        float s = std::sqrt(std::max(0.f, 1.f - c * c));
        float phi = engine_.random().value() * 6.2831853f;
        Vec3 dir = rot * Vec3(s * std::cos(phi), s * std::sin(phi), c);
        float life = p.lifetime * (0.8f + 0.4f * engine_.random().value());
        e.particles.push_back(Particle{origin, dir * p.speed, 0.f, life});
    }
}

void ParticleSystem::advance(Emitter& e, const Preset& p, float dt, std::vector<std::pair<NodeRef, NodeRef>>& hits) {
    Node* self = e.node.get();
    // A negative preset gravity makes particles rise: dust, at -0.05, accelerates upwards at about
    // 0.49 m/s².
    Vec3 g(0.f, -kGravity * p.gravity, 0.f);
    // Survivors are moved to the front as the loop goes, so a particle is removed just by skipping
    // the write at the end of the loop.
    auto out = e.particles.begin();
    for (auto& q : e.particles) {
        q.age += dt;
        if (q.age > q.lifetime) continue;
        q.velocity += g * dt;
        Vec3 step = q.velocity * dt;
        float len = glm::length(step);
        // Too short a step has no usable ray direction, so the ray is skipped and the particle
        // lives on.
        if (len > 1e-6f) {
            if (auto hit = physics_.raycastIgnoring(q.position, step, len, true, self)) {
                // One hit a step for each node an effect hits, however many particles land there.
                auto same = [&](const std::pair<NodeRef, NodeRef>& h) { return h.first.get() == self && h.second.get() == hit->node; };
                if (std::find_if(hits.begin(), hits.end(), same) == hits.end()) hits.push_back({e.node, NodeRef(hit->node)});
                continue;   // the particle ends on what it hit
            }
        }
        q.position += step;
        *out++ = q;
    }
    e.particles.erase(out, e.particles.end());
}

void ParticleSystem::step(float dt) {
    refreshEmitters();
    std::vector<std::pair<NodeRef, NodeRef>> hits;
    for (auto& e : emitters_) {
        Node* n = e.node.get();
        // The node is tested first, so the effect isn't read once its node is gone.
        if (!n || !n->activeInTree() || !e.effect->collision) {
            e.particles.clear();
            e.pending = 0;
            continue;
        }
        const Preset& p = preset(e.effect->preset);
        advance(e, p, dt, hits);
        // When emission stops, the particles in flight carry on, and the fraction due is cleared
        // so that a restart begins from zero.
        if (e.effect->isPlaying() && e.effect->emitting) emit(e, p, dt);
        else e.pending = 0;
    }
    if (!hits.empty()) physics_.deliverParticleHits(hits);
}

} // namespace gw
