/*
 * Turns the scene's camera into a plain CameraView value, from which the matrices and the picking
 * rays are computed, so drawing and picking agree when given the same view and aspect.
 */
#include "platform/camera/camera_view.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/components.h"
#include "platform/core/engine.h"

namespace gw {

CameraView activeCameraView(const Engine& engine) {
    CameraView view;
    for (Camera* camera : engine.findAll<Camera>()) {
        if (!camera->enabled()) continue;
        view.position = camera->node().position();
        view.rotation = camera->node().rotation();
        // A field of view outside 1..179 degrees, NaN included, becomes 60, as the tangent of its
        // half would be unusable.
        view.fov = camera->fov > 1 && camera->fov < 179 ? camera->fov : 60;
        view.fromScene = true;
        return view;
    }
    view.rotation = glm::quatLookAtLH(glm::normalize(-view.position), Vec3(0, 1, 0));
    return view;
}

glm::mat4 viewMatrix(const CameraView& view) {
    // Built from position and rotation alone, so scale on the camera's node has no effect.
    glm::mat4 world = glm::translate(glm::mat4(1.f), view.position) * glm::mat4_cast(view.rotation);
    return glm::inverse(world);
}

glm::mat4 projectionMatrix(const CameraView& view, float aspect) {
    return glm::perspectiveLH_NO(glm::radians(view.fov), aspect > 0 ? aspect : 1.f, view.nearPlane, view.farPlane);
}

Ray rayThroughNdc(const CameraView& view, float aspect, Vec2 ndc) {
    // Half the view's height at distance 1: 0.577 for 60 degrees.
    float t = std::tan(glm::radians(view.fov) * 0.5f);
    Vec3 local(ndc.x * t * aspect, ndc.y * t, 1.f);
    Ray ray;
    ray.origin = view.position;
    ray.direction = glm::normalize(view.rotation * local);
    return ray;
}

} // namespace gw
