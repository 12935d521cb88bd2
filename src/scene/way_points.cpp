/*
 * Builds the list of way-points by a recursive walk below the node when it awakes; a list that
 * already has entries is kept.
 */
#include "scene/way_points.h"

#include "platform/core/engine.h"

namespace gw {

void WayPoints::awake() {
    if (paht_objs.empty()) collect(node());
}

void WayPoints::collect(const Node& parent) {
    for (const auto& child : parent.children()) {
        // An inactive child takes its whole subtree out of the path.
        if (!child->activeInTree()) continue;
        paht_objs.push_back(NodeRef(child.get()));
        collect(*child);
    }
}

void registerWayPoints(Registry& r) {
    r.add<WayPoints>("WayPoints").field("rayColor", &WayPoints::rayColor).field("paht_objs", &WayPoints::paht_objs);
}

} // namespace gw
