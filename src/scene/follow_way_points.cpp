/*
 * Moves and turns a node along a looping list of way-points. On each frame update looks up the
 * current point through nodeAt, then calls moveToward and turnToward in that order, so the turn is
 * worked out from the new position. The index changes last, and a missing path, empty list or
 * empty entry skips the whole frame.
 */
#include "scene/follow_way_points.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine.h"
#include "scene/node_lists.h"
#include "scene/way_points.h"

namespace gw {

namespace {
constexpr float kTiny = 1e-6f;
} // namespace

void FollowWayPoints::update() {
    WayPoints* path = pathToFollow.get();
    if (!path || path->paht_objs.empty()) return;
    Node* wayPoint = scene::nodeAt(engine(), path->paht_objs, currentWayPointID, "FollowWayPoints", "paht_objs");
    if (!wayPoint) return;

    const Vec3 target = wayPoint->position();
    // Taken before the move, so arrival is judged on where the frame began: with reachDistance 1,
    // a step from 1.5 to 0.9 advances the index one frame later.
    const float before = glm::distance(node().position(), target);
    const float dt = engine().deltaTime();
    moveToward(target, speed * dt);
    // At rotationSpeed 5 a 0.02 s frame covers a tenth of the remaining turn; the clamp keeps
    // frames over 0.2 s from turning past the target.
    turnToward(target, std::clamp(dt * rotationSpeed, 0.f, 1.f));

    if (before <= reachDistance) ++currentWayPointID;
    if (currentWayPointID >= static_cast<int>(path->paht_objs.size())) currentWayPointID = 0;
}

void FollowWayPoints::moveToward(const Vec3& target, float step) {
    Vec3 from = node().position();
    Vec3 delta = target - from;
    float distance = glm::length(delta);
    // A step that would reach or pass the target lands on it exactly, and the kTiny test avoids
    // dividing by a near-zero length.
    node().setPosition(distance <= step || distance < kTiny ? target : from + delta * (step / distance));
}

// Aims +Z at the target with the world up as up; standing on the target keeps the rotation.
void FollowWayPoints::turnToward(const Vec3& target, float factor) {
    Vec3 look = target - node().position();
    if (glm::length(look) < kTiny) return;
    Vec3 dir = glm::normalize(look);
    const Vec3 up(0.f, 1.f, 0.f);
    if (glm::length(glm::cross(up, dir)) < kTiny) return;   // straight up or down: no heading
    Quat aim = glm::quatLookAtLH(dir, up);
    node().setRotation(glm::slerp(node().rotation(), aim, factor));
}

void registerFollowWayPoints(Registry& r) {
    r.add<FollowWayPoints>("FollowWayPoints")
        .field("pathToFollow", &FollowWayPoints::pathToFollow)
        .field("currentWayPointID", &FollowWayPoints::currentWayPointID)
        .field("speed", &FollowWayPoints::speed)
        .field("rotationSpeed", &FollowWayPoints::rotationSpeed)
        .field("reachDistance", &FollowWayPoints::reachDistance);
}

} // namespace gw
