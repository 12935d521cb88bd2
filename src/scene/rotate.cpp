/*
 * Reads the node's Euler angles once at start, then advances the stored Y each frame and writes
 * all three back, so angle is the master copy.
 */
#include "scene/rotate.h"

#include "platform/core/engine.h"

namespace gw {

namespace {
constexpr float kDegreesPerSecond = 100;
} // namespace

void Rotate::start() { angle = node().eulerAngles(); }

void Rotate::update() {
    angle.y += kDegreesPerSecond * engine().deltaTime();
    node().setEulerAngles(angle);
}

void registerRotate(Registry& r) { r.add<Rotate>("Rotate").field("angle", &Rotate::angle); }

} // namespace gw
