/*
 * Turns the node by direction * turnSpeed about each enabled axis in every update.
 */
#include "scene/wheel_mover.h"

#include "platform/core/engine.h"

namespace gw {

void WheelMover::update() {
    const float step = direction * turnSpeed;
    // Turns about different axes do not commute, so the X, Y, Z order decides the pose.
    if (X) node().rotate(Vec3(step, 0, 0));
    if (Y) node().rotate(Vec3(0, step, 0));
    if (Z) node().rotate(Vec3(0, 0, step));
}

void registerWheelMover(Registry& r) {
    r.add<WheelMover>("WheelMover")
        .field("turnSpeed", &WheelMover::turnSpeed)
        .field("X", &WheelMover::X)
        .field("Y", &WheelMover::Y)
        .field("Z", &WheelMover::Z)
        .field("direction", &WheelMover::direction);
}

} // namespace gw
