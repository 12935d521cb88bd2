/*
 * Builds a world ray from the camera through a screen point and passes the node it hits first on
 * to the physics system's tap.
 */
#include "platform/physics/screen_tap.h"

#include <algorithm>
#include <cmath>

#include "platform/core/components.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_system.h"

namespace gw {

std::optional<ScreenRay> screenRay(Engine& engine, Vec2 point, Vec2 screenSize) {
    // Written as negated comparisons so that a NaN size is rejected along with zero and negative
    // ones.
    if (!(screenSize.x > 0) || !(screenSize.y > 0)) return std::nullopt;
    const Camera* camera = engine.findScript<Camera>();
    if (!camera) return std::nullopt;
    const Node& n = camera->node();
    float fov = std::isfinite(camera->fov) ? std::clamp(camera->fov, 1.f, 179.f) : 60.f;
    float tanHalf = std::tan(glm::radians(fov) * 0.5f);
    float aspect = screenSize.x / screenSize.y;
    // Normalised device coordinates: x right, y up, both in [-1, 1].
    float nx = 2.f * point.x / screenSize.x - 1.f;
    float ny = 1.f - 2.f * point.y / screenSize.y;
    // The point on the view plane one unit ahead of the camera. With fov 90 on a 1600 x 800
    // screen, tanHalf is 1 and aspect 2, so the middle of the right edge gives (2, 0, 1).
    Vec3 local(nx * tanHalf * aspect, ny * tanHalf, 1.f);
    Vec3 dir = n.rotation() * local;
    if (!std::isfinite(dir.x) || !std::isfinite(dir.y) || !std::isfinite(dir.z)) return std::nullopt;
    return ScreenRay{n.position(), glm::normalize(dir)};
}

Node* tapScreen(Engine& engine, Vec2 point, Vec2 screenSize) {
    auto ray = screenRay(engine, point, screenSize);
    if (!ray) return nullptr;
    Node* hit = engine.system<PhysicsSystem>().raycast(ray->origin, ray->direction, kTapReach, true);
    if (!hit) return nullptr;
    // A node that was hit is still reported as nullptr when tap returns false for it.
    return engine.system<PhysicsSystem>().tap(*hit) ? hit : nullptr;
}

} // namespace gw
