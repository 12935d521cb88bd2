#pragma once
// Camera rigs: one follows an anchor node at a distance and height behind it; the free-look rig
// orbits its follow target and keeps a closest distance from walls. The engine moves both once
// per frame, after the tweens (unscaled time, so a paused game keeps its camera).
//
// A machine (or hook) that a follow rig may be pointed at can carry a CameraFraming: while the
// rig follows that node it takes the framing's distance, height and three-quarter turn, and aims
// between the node and what it works with (its hook, bucket, blade or forks), so both stay in view.
// Either way the follow rig never stands inside a wall or below the ground: it comes in along its
// view ray to stand closestDistance in front of the first solid scenery volume.
#include "platform/core/component.h"
#include "platform/core/engine_system.h"
#include "platform/core/math.h"
#include "platform/core/refs.h"

namespace gw {

class Engine;
class Registry;

// How a follow rig frames the node this sits on.
class CameraFraming : public Component {
public:
    NodeRef work;                      // what the machine works with; empty: the machine alone
    float distance = 12;               // metres from the aim point, horizontally
    float height = 6;                  // metres above the aim point
    float side = 0;                    // degrees the rig stands turned from straight behind (+ = to the right)
    float lookHeight = 1.5f;           // metres above the node's origin its own aim point lies
    float workShare = 0.5f;            // 0 aims at the machine, 1 at the work node
    NodeRef heading;                   // whose forward "behind" is taken against; empty: the node itself
};

class CameraRig : public Component {
public:
    NodeRef anchor;                    // the node followed
    float distance = 12;               // metres behind the anchor (horizontally, against its forward)
    float height = 6;                  // metres above it
    float smoothing = 5;               // 1/s, how fast the rig closes the gap
    float closestDistance = 1;         // metres kept in front of a wall or the ground
    // Moves this node toward its place behind the anchor, looking at the anchor; the first
    // call after enabling (or snap) puts it there at once.
    void follow(float dt, bool snap);
    void onEnable() override;
    void onDisable() override;

private:
    bool placed_ = false;
};

class FreeLookRig : public Component {
public:
    static constexpr float kDegreesPerPixel = 0.25f;   // orbit per pixel of touch drag
    static constexpr float kNearest = 0.5f;             // metres: never nearer the target's look point

    NodeRef target;                    // the follow target
    float closestDistance = 2;         // metres kept between the camera and a wall behind it
    float distance = 14;               // orbit radius
    float yaw = 0, pitch = 25;         // degrees; pitch stays within 5..80
    void orbit(float dYaw, float dPitch);
    // A touch drag of (dx, dy) pixels (x right, y down): right turns the view around the
    // target, down raises the camera.
    void drag(Vec2 pixels) { orbit(pixels.x * kDegreesPerPixel, pixels.y * kDegreesPerPixel); }
    // Places this node on its orbit, looking at the target; when a solid volume lies between the
    // target and that place, the camera comes in to closestDistance in front of it (the
    // target's own volumes do not count).
    void follow(float dt);
    void onEnable() override;
    void onDisable() override;
};

// Where a camera looking from `aim` toward `place` may stand: `place`, or nearer along the ray
// when a solid volume without a body (a wall, a fence, the ground) lies between, `margin`
// metres in front of it. Volumes of `ignore` and of any body (machines, loads) do not count.
Vec3 clearPlace(Engine& engine, const Vec3& aim, const Vec3& place, float margin, const Node* ignore);

// Moves the enabled follow rigs, then the free-look rigs, once per frame after the tweens.
class CameraRigs : public EngineSystem {
public:
    explicit CameraRigs(Engine& engine) : engine_(engine) {}
    void lateFrame(float unscaledDt) override;

private:
    Engine& engine_;
};

// The camera components (CameraRig, CameraFraming, FreeLookRig) and their system.
void registerCameraComponents(Registry& registry);

} // namespace gw
