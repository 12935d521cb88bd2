/*
 * Ties two kinds of contact to a level: a collision can destroy this node, a trigger entry can
 * report progress, and both need name and level to match.
 */
#include "scene/pick_objects.h"

#include "flow/mission_reports.h"
#include "flow/preferences.h"
#include "platform/core/engine.h"

namespace gw {

void PickObjects::onCollisionEnter(Node& other) {
    if (other.name() == "Destroyer" && Preferences::Instance().Level() == 3) engine().destroy(node());
}

void PickObjects::onTriggerEnter(Node& other) {
    if (other.name() == "Final" && Preferences::Instance().Level() == 1) mission::reportProgress(engine(), 100);
}

void registerPickObjects(Registry& r) { r.add<PickObjects>("PickObjects"); }

} // namespace gw
