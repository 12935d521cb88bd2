/*
 * Keeps a running count of tagged nodes entering the trigger and derives from it both the mission
 * step and, from the goal on, the level's completion.
 */
#include "scene/stone_thrower.h"

#include "flow/game_manager.h"
#include "flow/mission_reports.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_components.h"

namespace gw {

namespace {
constexpr int kStonesPerStep = 10;     // stones per mission step
constexpr int kStonesToWin = 40;
} // namespace

void StoneThrower::onTriggerEnter(Node& other) {
    if (other.tag() != "Blaster") return;
    if (auto* box = other.get<BoxVolume>()) box->setEnabled(false);
    if (Node* blast = other.child(0)) blast->setActive(true);
    ++count;
    // Integer division gives whole steps: 9 stones make 0, 10 to 19 make 1, 40 make 4. The value
    // is sent for every stone, changed or not.
    mission::updateMission(engine(), static_cast<float>(count / kStonesPerStep));
    if (count >= kStonesToWin)
        if (GameManager* gm = GameManager::instance.get()) gm->LevelComplete();
}

void registerStoneThrower(Registry& r) { r.add<StoneThrower>("StoneThrower").field("count", &StoneThrower::count); }

} // namespace gw
