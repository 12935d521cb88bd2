/*
 * Spawns, moves and expires particles on the CPU, then turns them into vertices. Each update makes
 * two passes: the first walks the scene's components and spawns for those that are emitting, the
 * second ages the particles of every stored emitter, including those whose component has gone. The
 * two are joined by the emitter map, where each entry carries its own preset name and particles.
 * Building the quads only reads that state, so it shows the result of the latest update.
 */
#include "platform/render/particle_field.h"

#include <algorithm>

#include "platform/core/components.h"
#include "platform/core/engine.h"

namespace gw {

namespace {
constexpr float kClearAround = 5;   // metres from the eye over which particles fade in
} // namespace

// An unknown name gets the dust preset. The table is static, so the returned reference stays valid
// between calls.
const ParticlePreset& particlePreset(const std::string& name) {
    static const std::map<std::string, ParticlePreset> presets = {
        {"dust", {12, 1.8f, 1.2f, 0.8f, -0.3f, 0.3f, 0.8f, {0.72f, 0.62f, 0.48f, 0.55f}, {0.6f, 0.52f, 0.42f, 0.4f}, 0}},
        {"sand", {60, 1.4f, 2.5f, 0.5f, 9.f, 0.12f, 0.1f, {0.93f, 0.78f, 0.45f, 1}, {0.82f, 0.66f, 0.36f, 1}, 0}},
        {"water", {80, 1.2f, 4.f, 0.35f, 9.f, 0.18f, 0.3f, {0.55f, 0.75f, 1.f, 0.8f}, {0.8f, 0.9f, 1.f, 0.7f}, 0}},
        {"smoke", {5, 1.8f, 1.3f, 0.2f, -0.5f, 0.16f, 0.55f, {0.55f, 0.55f, 0.57f, 0.32f}, {0.7f, 0.7f, 0.72f, 0.22f}, 0}},
        {"rain", {220, 1.1f, 14.f, 0.f, 0.f, 0.05f, 0.05f, {0.7f, 0.78f, 0.9f, 0.6f}, {0.8f, 0.85f, 0.95f, 0.5f}, 30}},
        {"snow", {160, 6.f, 1.2f, 0.1f, 0.f, 0.12f, 0.12f, {1, 1, 1, 0.95f}, {0.9f, 0.94f, 1, 0.9f}, 30}},
        {"confetti", {50, 1.8f, 7.f, 0.6f, 5.f, 0.14f, 0.12f, {1.f, 0.2f, 0.3f, 1}, {0.2f, 0.6f, 1.f, 1}, 0}},
        {"sparks", {90, 0.6f, 6.f, 0.9f, 9.f, 0.09f, 0.03f, {1.f, 0.9f, 0.4f, 1}, {1.f, 0.5f, 0.1f, 1}, 0}},
    };
    auto it = presets.find(name);
    return it == presets.end() ? presets.at("dust") : it->second;
}

void ParticleField::update(Engine& engine, float dt, const glm::vec3& drift) {
    for (auto& [key, e] : emitters_) e.seen = false;
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    // The running total spans all emitters, so the particle limit is shared and emitters visited
    // earlier get the free places first.
    size_t total = count();
    for (Particles* p : engine.findAll<Particles>(true)) {
        Emitter& e = emitters_[p];
        // The map is keyed by the component's address, which a later component may reuse. A
        // different node means the entry is stale, so it is replaced and its particles are
        // dropped.
        if (e.node.get() != &p->node()) e = Emitter{NodeRef(&p->node()), p->preset, 0, {}, false};
        e.seen = true;
        e.preset = p->preset;
        const ParticlePreset& pre = particlePreset(e.preset);
        // Skipping here stops only the spawning: the emitter is already marked as seen, and its
        // particles still move in the second pass.
        if (!(p->isPlaying() && p->emitting && p->enabled()) || dt <= 0) continue;
        // Fractions carry over between frames: at 12 particles a second and a step of 0.05 s, each
        // frame adds 0.6, so the first particle comes on the second frame and 0.2 stays owed.
        e.carry += pre.rate * dt;
        Node& n = p->node();
        glm::vec3 origin = n.position(), up = n.up(), right = n.right(), fwd = n.forward();
        while (e.carry >= 1.f && total < kMaxParticles) {
            e.carry -= 1.f;
            Particle q;
            // The square root spreads the points evenly over the disc; a plain uniform radius
            // would crowd them at the centre.
            float a = unit(rng_) * 6.2831853f, r = pre.spread * std::sqrt(unit(rng_));
            // With a spread of 0.5 the sideways part reaches at most 0.75 of the upward part;
            // normalizing then leaves the speed to the preset alone.
            glm::vec3 dir = glm::normalize(up + (right * std::cos(a) + fwd * std::sin(a)) * r * 1.5f);
            q.position = origin;
            q.velocity = dir * pre.speed * (0.7f + 0.6f * unit(rng_));
            // Presets with an area replace the start and velocity just computed: they begin 12 to
            // 16 m above the node and fall along world Y, however the node is turned.
            if (pre.area > 0) {
                q.position = origin + glm::vec3((unit(rng_) - 0.5f) * pre.area, 12.f + unit(rng_) * 4.f, (unit(rng_) - 0.5f) * pre.area);
                q.velocity = glm::vec3(0.3f * (unit(rng_) - 0.5f), -pre.speed, 0.3f * (unit(rng_) - 0.5f));
            }
            if (e.preset == "confetti") {
                static const glm::vec4 colours[] = {{1, .25f, .3f, 1}, {.2f, .6f, 1, 1}, {1, .85f, .2f, 1}, {.3f, .85f, .4f, 1}, {.9f, .4f, 1, 1}};
                // The factor just under 5 keeps the index within 0 to 4 even if the draw comes out
                // as exactly 1.
                q.color = colours[static_cast<int>(unit(rng_) * 4.999f)];
            } else {
                q.color = glm::mix(pre.colorA, pre.colorB, unit(rng_));
            }
            q.age = 0;
            q.life = pre.life * (0.75f + 0.5f * unit(rng_));
            q.sizeStart = pre.sizeStart;
            q.sizeEnd = pre.sizeEnd;
            e.particles.push_back(q);
            ++total;
        }
        // While the limit blocks spawning the debt would keep growing, and then burst out as soon
        // as places came free.
        e.carry = std::min(e.carry, 1.f);
    }
    for (auto it = emitters_.begin(); it != emitters_.end();) {
        Emitter& e = it->second;
        const ParticlePreset& pre = particlePreset(e.preset);
        if (dt > 0) {
            for (auto& q : e.particles) {
                q.age += dt;
                q.velocity.y -= pre.gravity * dt;
                // Drag takes 8% of the speed in a 0.1 s step. The inner limit makes a very long
                // step stop the particle instead of reversing it.
                if (e.preset == "dust" || e.preset == "smoke" || e.preset == "snow") q.velocity *= 1.f - std::min(1.f, 0.8f * dt);
                if (e.preset == "smoke" || e.preset == "dust") q.velocity += drift * dt;
                q.position += q.velocity * dt;
            }
            e.particles.erase(std::remove_if(e.particles.begin(), e.particles.end(), [](const Particle& q) { return q.age >= q.life; }),
                              e.particles.end());
        }
        // An emitter without its component or node stays until its last particle has expired, so
        // nothing already in the air vanishes at once.
        if ((!e.seen || !e.node.get()) && e.particles.empty()) it = emitters_.erase(it);
        else ++it;
    }
}

size_t ParticleField::count() const {
    size_t n = 0;
    for (auto& [k, e] : emitters_) n += e.particles.size();
    return n;
}

// Appends 9 floats per vertex, 54 per particle. The corners run from -1 to 1, so the size is half
// the quad's side.
void ParticleField::buildQuads(const glm::vec3& right, const glm::vec3& up, const glm::vec3& eye, std::vector<float>& out) const {
    static const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (auto& [k, e] : emitters_) {
        bool streak = e.preset == "rain";
        for (auto& q : e.particles) {
            float t = q.age / q.life;
            float size = q.sizeStart + (q.sizeEnd - q.sizeStart) * t;
            // Alpha holds for the first three quarters of life and then falls to zero: at t = 0.9
            // the factor is 0.4. A new particle starts at 0.3 and is full after 0.07 s. Except for
            // rain, distance scales this from 0 at 1.5 m to 1 at 6.5 m.
            float fade = std::min(1.f, (1.f - t) * 4.f) * std::min(1.f, q.age * 10.f + 0.3f);
            // Puffs near the eye would fill the screen: they thin out within kClearAround metres.
            if (!streak) fade *= std::clamp((glm::distance(q.position, eye) - 1.5f) / kClearAround, 0.f, 1.f);
            glm::vec3 ax = right * size, ay = up * (streak ? size * 8.f : size);
            for (auto& c : corners) {
                glm::vec3 p = q.position + ax * c[0] + ay * c[1];
                out.insert(out.end(), {p.x, p.y, p.z, c[0], c[1], q.color.x, q.color.y, q.color.z, q.color.w * fade});
            }
        }
    }
}

} // namespace gw
