#pragma once
// A path of way-points: every active node below the path node, in tree order, depth first.
// The list is made when the path node is created (no design view saves it with the scene),
// unless the scene gives it.
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;

class WayPoints : public NodeScript {
public:
    glm::vec4 rayColor{1.f, 0.f, 0.f, 1.f};   // colour of the path in a design view (not drawn here)
    std::vector<NodeRef> paht_objs;           // the way-points in order

    void awake() override;

private:
    void collect(const Node& parent);
};

void registerWayPoints(Registry& registry);

} // namespace gw
