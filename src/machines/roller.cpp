/*
 * Counts tagged pieces on contact; flatten does the scoring, and the called flag lets the
 * completion go out once.
 */
#include "machines/roller.h"

#include "flow/game_manager.h"
#include "flow/mission_reports.h"
#include "machines/script_links.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_components.h"

namespace gw {

void Roller::update() { showWhileThrottle(silencerParticles.get(), roller.get()); }

void Roller::onTriggerEnter(Node& other) {
    if (other.tag() == "PickAble") flatten(other);
}

void Roller::flatten(Node& piece) {
    engine().tweens().scale(piece, Vec3(0), 3).setDelay(1.5f);
    count += 1;
    // The piece lingers for 1.5 s of delay and 3 s of shrinking, and a second contact in that time
    // would count it again if it kept its tag.
    piece.setTag("Untagged");
    // Integer division: counts 5 to 9 report 1, 19 still reports 3 and 20 reports 4.
    mission::updateMission(engine(), static_cast<float>(count / 5));
    if (count >= 20 && !called) {
        called = true;
        if (GameManager::instance) GameManager::instance->LevelComplete();
    }
}

void registerRoller(Registry& r) {
    r.add<Roller>("Roller")
        .field("roller", &Roller::roller)
        .field("silencerParticles", &Roller::silencerParticles)
        .field("count", &Roller::count)
        .field("called", &Roller::called);
}

} // namespace gw
