/*
 * Each update builds one small yaw step and applies it to both the camera's offset from the player
 * and its rotation, which keeps the distance and the framing unchanged.
 */
#include "scene/camera_rotate_around.h"

#include "platform/core/engine.h"

namespace gw {

void CameraRotateAround::update() {
    if (!CheckForRotate) return;
    Node* camera = RotateCamera.get();
    Node* player = Player.get();
    if (!camera || !player) return;
    // Scaling by the frame time keeps the speed independent of the frame rate: 40 degrees per
    // second over 1/60 s is about 0.67 degrees.
    Quat turn = eulerToQuat(Vec3(0, speed * engine().deltaTime(), 0));
    Vec3 pivot = player->position();
    camera->setPosition(pivot + turn * (camera->position() - pivot));
    camera->setRotation(turn * camera->rotation());
}

void registerCameraRotateAround(Registry& r) {
    r.add<CameraRotateAround>("CameraRotateAround")
        .field("RotateCamera", &CameraRotateAround::RotateCamera)
        .field("Player", &CameraRotateAround::Player)
        .field("CheckForRotate", &CameraRotateAround::CheckForRotate)
        .field("speed", &CameraRotateAround::speed);
}

} // namespace gw
