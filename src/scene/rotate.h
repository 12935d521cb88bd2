#pragma once
// Spins the node about the world vertical at 100 degrees per second, holding the world X and Z
// angles it had on the first frame.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace gw {

class Registry;

class Rotate : public NodeScript {
public:
    Vec3 angle{0.f};                   // world Euler angles in degrees, taken on the first frame

    void start() override;
    void update() override;
};

void registerRotate(Registry& registry);

} // namespace gw
