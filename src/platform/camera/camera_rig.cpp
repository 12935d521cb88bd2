#include "platform/camera/camera_rig.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics_system.h"

namespace gw {

namespace {
constexpr float kLookHeight = 1.5f;   // metres above the followed node's origin the camera looks at

void lookAt(Node& camera, const Vec3& point) {
    Vec3 look = point - camera.position();
    if (glm::length(look) > 1e-4f) camera.setRotation(glm::quatLookAtLH(glm::normalize(look), Vec3(0, 1, 0)));
}
} // namespace

void CameraRig::onEnable() { placed_ = false; engine().track(Engine::Tracked::CameraRig, *this); }
void CameraRig::onDisable() { engine().untrack(Engine::Tracked::CameraRig, *this); }
void FreeLookRig::onEnable() { engine().track(Engine::Tracked::FreeLookRig, *this); }
void FreeLookRig::onDisable() { engine().untrack(Engine::Tracked::FreeLookRig, *this); }

void CameraRig::follow(float dt, bool snap) {
    Node* a = anchor.get();
    if (!a) return;
    Vec3 back = a->rotation() * Vec3(0, 0, -1);
    back.y = 0;
    if (glm::length(back) < 1e-4f) back = Vec3(0, 0, -1);
    back = glm::normalize(back);
    Vec3 goal = a->position() + back * distance + Vec3(0, height, 0);
    Vec3 now = node().position();
    float k = (snap || !placed_) ? 1.f : 1.f - std::exp(-std::max(0.f, smoothing) * std::max(0.f, dt));
    placed_ = true;
    node().setPosition(now + (goal - now) * k);
    lookAt(node(), a->position() + Vec3(0, kLookHeight, 0));
}

void FreeLookRig::orbit(float dYaw, float dPitch) {
    if (std::isfinite(dYaw)) yaw = std::fmod(yaw + dYaw, 360.f);
    if (std::isfinite(dPitch)) pitch = std::clamp(pitch + dPitch, 5.f, 80.f);
}

void FreeLookRig::follow(float /*dt*/) {
    Node* t = target.get();
    if (!t) return;
    Vec3 centre = t->position() + Vec3(0, kLookHeight, 0);
    float yr = glm::radians(yaw), pr = glm::radians(pitch);
    Vec3 dir(std::sin(yr) * std::cos(pr), std::sin(pr), -std::cos(yr) * std::cos(pr));
    float dist = std::max(distance, kNearest);
    float margin = std::max(0.f, closestDistance);
    if (auto hit = engine().physics().raycastIgnoring(centre, dir, dist + margin, false, t))
        dist = std::max(kNearest, std::min(dist, hit->distance - margin));
    node().setPosition(centre + dir * dist);
    lookAt(node(), centre);
}

} // namespace gw
