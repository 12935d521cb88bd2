/*
 * Turns the node by fixed rates scaled by frame time: a 0.1 s frame adds (1.5, 3, 4.5) degrees.
 */
#include "scene/rotator.h"

#include "platform/core/engine.h"

namespace gw {

namespace {
const Vec3 kDegreesPerSecond(15, 30, 45);
} // namespace

void rotator::update() { node().rotate(kDegreesPerSecond * engine().deltaTime()); }

void registerRotator(Registry& r) { r.add<rotator>("rotator"); }

} // namespace gw
