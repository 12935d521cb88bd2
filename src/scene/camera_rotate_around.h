#pragma once
// Orbits a camera node about the world vertical through the player's position, moving and
// turning it as one, while `CheckForRotate` is set.
#include "platform/core/component.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;

class CameraRotateAround : public NodeScript {
public:
    NodeRef RotateCamera;              // the camera node that orbits
    NodeRef Player;                    // the centre of the orbit
    bool CheckForRotate = false;       // orbit while set
    float speed = 40;                  // degrees per second

    void update() override;
};

void registerCameraRotateAround(Registry& registry);

} // namespace gw
