#include "app/view_measure.h"

#include <cmath>

#include "platform/camera/camera_rig.h"
#include "platform/core/components.h"
#include "platform/core/engine.h"

namespace gw::app {

namespace {
// The active camera's node: the one the renderer draws from.
const Node* activeCamera(const Engine& engine) {
    for (Camera* camera : engine.findAll<Camera>())
        if (camera->enabled()) return &camera->node();
    return nullptr;
}

const Node* followed(const Node& camera) {
    if (auto* rig = camera.get<CameraRig>(); rig && rig->enabled()) return rig->anchor.get();
    if (auto* rig = camera.get<FreeLookRig>(); rig && rig->enabled()) return rig->target.get();
    return nullptr;
}
} // namespace

bool inMiddle(const CameraView& view, float aspect, const Vec3& point, float middle) {
    glm::vec4 clip = projectionMatrix(view, aspect) * viewMatrix(view) * glm::vec4(point, 1.f);
    if (clip.w <= 1e-4f) return false;
    return std::abs(clip.x / clip.w) <= middle && std::abs(clip.y / clip.w) <= middle;
}

void ViewMeasure::sample(const Engine& engine) {
    const Node* camera = activeCamera(engine);
    if (!camera) return;
    const Node* machine = followed(*camera);
    if (!machine || !machine->activeInTree()) return;
    CameraView view = activeCameraView(engine);
    ++frames_;
    bool seen = inMiddle(view, kAspect, machine->position(), kMiddle);
    if (auto* framing = machine->get<CameraFraming>(); seen && framing && framing->enabled())
        if (const Node* work = framing->work.get(); work && work->activeInTree())
            seen = inMiddle(view, kAspect, work->position(), kMiddle);
    if (seen) ++inView_;
}

} // namespace gw::app
