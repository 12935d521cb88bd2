#include "machines/freak_manager.h"

#include "machines/script_links.h"
#include "platform/core/engine.h"

namespace gw {

namespace {
struct Route {
    const char* state;                 // field of MobileTowerCrane
    const char* axis;                  // control axis of the panel
};
// Slew, boom luffing, telescope, hoist.
const Route kRoutes[] = {
    {"StateBody", "MobilerCranRH"},
    {"StateLBow", "MobilerCraneRV"},
    {"StateExtexShrink", "MobilerCraneLH"},
    {"DownUpStat", "MobilerCraneLV"},
};
} // namespace

// The excavator and the tower crane take their states from their own axes at the start of each
// physics step, so they are not written here.
void FreakManager::update() {
    Node* crane = mobilerTowerCrane.get();
    if (!crane) return;
    for (const Route& r : kRoutes)
        setScriptInt(*crane, "MobileTowerCrane", r.state, truncateToInt(engine().axis(r.axis)));
}

void registerFreakManager(Registry& r) {
    r.add<FreakManager>("FreakManager")
        .field("excavator", &FreakManager::excavator)
        .field("Crane", &FreakManager::Crane)
        .field("mobilerTowerCrane", &FreakManager::mobilerTowerCrane);
}

} // namespace gw
