/*
 * Places cameras each frame so that they see their target without standing in scenery. CameraRigs
 * runs the tracked rigs, which enter and leave that tracking as they are enabled and disabled.
 * CameraRig computes a goal from its anchor and the anchor's optional CameraFraming, then eases
 * toward it, passing both goal and eased place through clearPlace. FreeLookRig computes its orbit
 * place directly from yaw and pitch and does its own ray cast.
 */
#include "platform/camera/camera_rig.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_system.h"

namespace gw {

namespace {
constexpr float kLookHeight = 1.5f;   // metres above the followed node's origin the camera looks at
constexpr float kNearestPull = 0.5f;  // metres: a pulled-in camera stays at least this far from its aim

void lookAt(Node& camera, const Vec3& point) {
    Vec3 look = point - camera.position();
    // Points too close together give no direction to normalise, so the rotation stays as it was.
    if (glm::length(look) > 1e-4f) camera.setRotation(glm::quatLookAtLH(glm::normalize(look), Vec3(0, 1, 0)));
}

// Walks up the parents, so a volume on a child node counts as part of the body above it.
bool onABody(const Node* n) {
    for (; n; n = n->parent())
        if (n->get<Body>()) return true;
    return false;
}
} // namespace

Vec3 clearPlace(Engine& engine, const Vec3& aim, const Vec3& place, float margin, const Node* ignore) {
    Vec3 ray = place - aim;
    float length = glm::length(ray);
    if (length < 1e-4f) return place;
    Vec3 dir = ray / length;
    // Looks past the place by the margin, so a wall just behind the camera also pushes it in.
    float reach = length + std::max(0.f, margin);
    // Step past volumes that belong to bodies (machines, loads, trucks): only scenery stops the camera.
    float start = 0;
    // The limit bounds the casts per call; if six hits in a row are bodies, the camera takes the
    // full place.
    for (int tries = 0; tries < 6 && start < reach; ++tries) {
        auto hit = engine.system<PhysicsSystem>().raycastIgnoring(aim + dir * start, dir, reach - start, false, ignore);
        if (!hit) break;
        float at = start + hit->distance;
        // With length 12 and margin 1, a wall at 8 m puts the camera at 7 m, one at 12.5 m at 11.5
        // m, and one at 0.8 m at the 0.5 m minimum.
        if (!onABody(hit->node)) return aim + dir * std::max(kNearestPull, std::min(length, at - margin));
        // Restarts slightly beyond the hit so the next cast does not find the same surface point
        // again.
        start = at + 0.05f;
    }
    return place;
}

void CameraRigs::lateFrame(float unscaledDt) {
    // Copies: a rig's follow may enable or disable rigs.
    for (Component* c : std::vector<Component*>(engine_.tracked<CameraRig>())) static_cast<CameraRig*>(c)->follow(unscaledDt, false);
    for (Component* c : std::vector<Component*>(engine_.tracked<FreeLookRig>())) static_cast<FreeLookRig*>(c)->follow(unscaledDt);
}

// Clearing placed_ makes the rig jump to its goal on the next follow instead of gliding from an
// old place.
void CameraRig::onEnable() { placed_ = false; engine().track(*this); }
void CameraRig::onDisable() { engine().untrack(*this); }
void FreeLookRig::onEnable() { engine().track(*this); }
void FreeLookRig::onDisable() { engine().untrack(*this); }

void CameraRig::follow(float dt, bool snap) {
    Node* a = anchor.get();
    if (!a) return;
    const CameraFraming* framing = a->get<CameraFraming>();
    float dist = distance, up = height, turn = 0;
    Vec3 aim = a->position() + Vec3(0, kLookHeight, 0);
    if (framing && framing->enabled()) {
        dist = framing->distance;
        up = framing->height;
        turn = framing->side;
        aim = a->position() + Vec3(0, framing->lookHeight, 0);
        // A missing or inactive work node leaves the aim on the machine. With a share of 0.5 and
        // work 6 m away, the aim moves 3 m toward it.
        if (Node* w = framing->work.get(); w && w->activeInTree())
            aim += (w->position() - aim) * std::clamp(framing->workShare, 0.f, 1.f);
    }
    const Node* facing = a;
    if (framing && framing->enabled() && framing->heading.get()) facing = framing->heading.get();
    Vec3 back = facing->rotation() * Vec3(0, 0, -1);
    // Flattened so that a tilted machine does not lift or sink the camera; one facing straight up
    // or down leaves nothing to normalise and falls back to world -Z.
    back.y = 0;
    if (glm::length(back) < 1e-4f) back = Vec3(0, 0, -1);
    back = glm::angleAxis(glm::radians(turn), Vec3(0, 1, 0)) * glm::normalize(back);
    // With a framing, height counts from the aim point; without one, from the anchor's origin.
    Vec3 base = framing ? aim : a->position();
    Vec3 goal = clearPlace(engine(), aim, base + back * dist + Vec3(0, up, 0), closestDistance, a);
    Vec3 now = node().position();
    // Exponential easing closes the same share of the gap per second at any frame rate: smoothing
    // 5 at 1/60 s covers about 8 percent.
    float k = (snap || !placed_) ? 1.f : 1.f - std::exp(-std::max(0.f, smoothing) * std::max(0.f, dt));
    placed_ = true;
    // The smoothed place may cut through a wall on its way round: check it again.
    node().setPosition(clearPlace(engine(), aim, now + (goal - now) * k, closestDistance, a));
    lookAt(node(), aim);
}

void FreeLookRig::orbit(float dYaw, float dPitch) {
    // A NaN would stay in the angle for good, so non-finite input is ignored. The remainder keeps
    // yaw small: 350 + 20 becomes 10.
    if (std::isfinite(dYaw)) yaw = std::fmod(yaw + dYaw, 360.f);
    if (std::isfinite(dPitch)) pitch = std::clamp(pitch + dPitch, 5.f, 80.f);
}

void FreeLookRig::follow(float /*dt*/) {
    Node* t = target.get();
    if (!t) return;
    Vec3 centre = t->position() + Vec3(0, kLookHeight, 0);
    float yr = glm::radians(yaw), pr = glm::radians(pitch);
    // Unit length, so ray distances are metres. Yaw 0 and pitch 25 at radius 14 stand 12.7 m
    // toward -Z and 5.9 m up.
    Vec3 dir(std::sin(yr) * std::cos(pr), std::sin(pr), -std::cos(yr) * std::cos(pr));
    float dist = std::max(distance, kNearest);
    float margin = std::max(0.f, closestDistance);
    if (auto hit = engine().system<PhysicsSystem>().raycastIgnoring(centre, dir, dist + margin, false, t))
        dist = std::max(kNearest, std::min(dist, hit->distance - margin));
    node().setPosition(centre + dir * dist);
    lookAt(node(), centre);
}

// The rigs' smoothing, yaw, pitch and orbit distance are not registered here; they start from
// their class defaults.
void registerCameraComponents(Registry& r) {
    r.add<CameraRig>("CameraRig")
        .field("anchor", &CameraRig::anchor)
        .field("distance", &CameraRig::distance)
        .field("height", &CameraRig::height)
        .field("closestDistance", &CameraRig::closestDistance);
    r.add<CameraFraming>("CameraFraming")
        .field("work", &CameraFraming::work)
        .field("distance", &CameraFraming::distance)
        .field("height", &CameraFraming::height)
        .field("side", &CameraFraming::side)
        .field("lookHeight", &CameraFraming::lookHeight)
        .field("workShare", &CameraFraming::workShare)
        .field("heading", &CameraFraming::heading);
    r.add<FreeLookRig>("FreeLookRig")
        .field("target", &FreeLookRig::target)
        .field("closestDistance", &FreeLookRig::closestDistance)
        .range(FieldRange::atLeast(0));
    r.addSystem<CameraRigs>();
}

} // namespace gw
