#include "platform/camera/camera_rig.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics_system.h"

namespace gw {

void CameraRig::onEnable() { engine().track(Engine::Tracked::CameraRig, *this); }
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
    float k = snap ? 1.f : 1.f - std::exp(-smoothing * dt);
    Vec3 p = now + (goal - now) * k;
    node().setPosition(p);
    Vec3 look = a->position() + Vec3(0, 1.5f, 0) - p;
    if (glm::length(look) > 1e-4f) node().setRotation(glm::quatLookAtLH(glm::normalize(look), Vec3(0, 1, 0)));
}

void FreeLookRig::follow(float /*dt*/) {
    Node* t = target.get();
    if (!t) return;
    Vec3 centre = t->position() + Vec3(0, 1.5f, 0);
    float yr = glm::radians(yaw), pr = glm::radians(pitch);
    Vec3 dir(std::sin(yr) * std::cos(pr), std::sin(pr), -std::cos(yr) * std::cos(pr));
    float dist = distance;
    // Keep clear of walls between the target and the camera.
    float hit = 0;
    if (engine().physics().raycast(centre, dir, distance, false, &hit)) dist = std::max(closestDistance, hit - 0.3f);
    Vec3 p = centre + dir * dist;
    node().setPosition(p);
    Vec3 look = centre - p;
    if (glm::length(look) > 1e-4f) node().setRotation(glm::quatLookAtLH(glm::normalize(look), Vec3(0, 1, 0)));
}

} // namespace gw
