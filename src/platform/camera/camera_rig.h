#pragma once
// Camera rigs: one follows an anchor node at a distance and height behind it; the free-look rig
// orbits its follow target and keeps a closest distance from walls. The engine moves both once
// per frame, after the tweens (unscaled time, so a paused game keeps its camera).
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/refs.h"

namespace gw {

class CameraRig : public Component {
public:
    NodeRef anchor;                    // the node followed
    float distance = 12;               // metres behind the anchor (horizontally, against its forward)
    float height = 6;                  // metres above it
    float smoothing = 5;               // 1/s, how fast the rig closes the gap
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

} // namespace gw
