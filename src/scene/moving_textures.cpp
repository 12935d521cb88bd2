#include "scene/moving_textures.h"

#include "platform/core/components.h"
#include "platform/core/engine.h"

namespace gw {

// Absolute in scaled time, on this renderer's own copy of the material.
void MovingTextures::update() {
    if (auto* renderer = node().get<MeshRenderer>())
        renderer->textureOffset = Vec2(static_cast<float>(engine().time()) * speed, 0.f);
}

void registerMovingTextures(Registry& r) { r.add<MovingTextures>("MovingTextures").field("speed", &MovingTextures::speed); }

} // namespace gw
