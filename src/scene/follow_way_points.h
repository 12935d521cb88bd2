#pragma once
// A follower of a way-point path: each frame it moves toward the current way-point at `speed`,
// turns smoothly to face it, and moves on to the next once within `reachDistance`; the path loops.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;
class WayPoints;

class FollowWayPoints : public NodeScript {
public:
    Ref<WayPoints> pathToFollow;       // the path
    int currentWayPointID = 0;         // index of the way-point being approached
    float speed = 0;                   // scene units per second
    float rotationSpeed = 5;           // turning rate factor, per second
    float reachDistance = 1;           // distance at which a way-point counts as reached

    void update() override;

private:
    void moveToward(const Vec3& target, float step);
    void turnToward(const Vec3& target, float factor);
};

void registerFollowWayPoints(Registry& registry);

} // namespace gw
