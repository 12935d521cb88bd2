#include "scene/sand_particles.h"

#include "flow/mission_reports.h"
#include "flow/preferences.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_components.h"

namespace gw {

namespace {
// Particles land only on nodes with an enabled collision volume.
bool canBeHit(const Node& n) {
    for (Volume* v : n.getAll<Volume>())
        if (v->enabled()) return true;
    return false;
}
} // namespace

void SandParticles::onParticleCollision(Node& other) {
    if (!canBeHit(other)) return;
    engine().log().write("Collision with: " + other.name());
    if (other.name() != "UpComing") return;
    int level = Preferences::Instance().Level();
    if (level == 7) raisePile(other, 7.84f, 10);
    else if (level == 9) raisePile(other, 10, 15);
}

void SandParticles::raisePile(Node& pile, float toY, float seconds) {
    NodeRef ref(&pile);
    engine().tweens().moveLocalY(pile, toY, seconds).onComplete([ref] {
        if (Node* n = ref.get()) mission::reportProgress(n->engine(), 100);
    });
    // Volumes cannot be removed from a node; a disabled one is out of the physics world alike.
    if (auto* box = pile.get<BoxVolume>()) box->setEnabled(false);
}

void registerSandParticles(Registry& r) { r.add<SandParticles>("SandParticles"); }

} // namespace gw
