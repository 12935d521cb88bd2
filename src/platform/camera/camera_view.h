#pragma once
// The view the player sees: the first active, enabled Camera of the scene (or a default one
// looking at the origin), its view and projection matrices, and rays through screen points.
// Left-handed: the camera looks along its node's +Z with +Y up.
#include <glm/glm.hpp>

#include "platform/core/math.h"

namespace gw {

class Engine;

struct CameraView {
    Vec3 position{0.f, 8.f, -14.f};     // world position of the eye
    Quat rotation{1.f, 0.f, 0.f, 0.f};  // world rotation (forward = rotation * +Z)
    float fov = 60;                     // vertical field of view, degrees
    float nearPlane = 0.1f;             // metres
    float farPlane = 600.f;             // metres
    bool fromScene = false;             // false: no active Camera, the default view
};

struct Ray {
    Vec3 origin{0.f};
    Vec3 direction{0.f, 0.f, 1.f};      // unit length
};

// The first Camera on an active node that is enabled; the default view if there is none.
CameraView activeCameraView(const Engine& engine);
glm::mat4 viewMatrix(const CameraView& view);
glm::mat4 projectionMatrix(const CameraView& view, float aspect);
// The ray from the eye through a point in normalised device coordinates (-1..1, y up).
Ray rayThroughNdc(const CameraView& view, float aspect, Vec2 ndc);

} // namespace gw
