#pragma once
// Camera rigs: one follows an anchor node at a distance and height behind it; the free-look rig
// orbits its follow target and keeps a closest distance from walls.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/refs.h"

namespace gw {

class CameraRig : public Component {
public:
    NodeRef anchor;                    // the node followed
    float distance = 12;               // metres behind the anchor
    float height = 6;                  // metres above it
    float smoothing = 5;               // 1/s, how fast the rig closes the gap
    void follow(float dt, bool snap);  // moves this node toward its place behind the anchor
    void onEnable() override;
    void onDisable() override;
};

class FreeLookRig : public Component {
public:
    NodeRef target;                    // the follow target
    float closestDistance = 2;         // metres from walls
    float distance = 14;               // orbit radius
    float yaw = 0, pitch = 25;         // degrees, changed by touch drag
    void orbit(float dYaw, float dPitch) { yaw += dYaw; pitch = pitch + dPitch < 5 ? 5 : (pitch + dPitch > 80 ? 80 : pitch + dPitch); }
    void follow(float dt);
    void onEnable() override;
    void onDisable() override;
};

} // namespace gw
