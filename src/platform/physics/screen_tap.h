#pragma once
// Taps on the 3D scene: a ray from the active camera (the first Camera on an active node, in
// tree order) through a point of the screen picks the nearest enabled volume (triggers too),
// and that volume's node gets the tap hooks of its scripts.
//
// Screen points are in pixels, origin top-left, y down; the camera looks along its node's +Z
// with its vertical field of view (`fov`) over the screen's height.
#include <optional>

#include "platform/core/math.h"

namespace gw {

class Engine;
class Node;

struct ScreenRay {
    Vec3 origin;      // the camera's world position
    Vec3 direction;   // unit length
};

// The ray through the point; none without an active camera or with an empty screen.
std::optional<ScreenRay> screenRay(Engine& engine, Vec2 point, Vec2 screenSize);

// Taps what the ray hits first, within kTapReach metres; returns the tapped node (nullptr when
// the ray hits nothing).
inline constexpr float kTapReach = 1000.f;
Node* tapScreen(Engine& engine, Vec2 point, Vec2 screenSize);

} // namespace gw
