#include "scene/move_ofset.h"

#include "platform/core/engine.h"

namespace gw {

void MoveOfset::start() { rend = Ref<MeshRenderer>(node().get<MeshRenderer>()); }

// Absolute in scaled time, on this renderer's own copy of the material.
void MoveOfset::update() {
    if (MeshRenderer* r = rend.get()) r->textureOffset = Vec2(static_cast<float>(engine().time()) * scrollSpeed, 0.f);
}

void registerMoveOfset(Registry& r) {
    r.add<MoveOfset>("MoveOfset").field("scrollSpeed", &MoveOfset::scrollSpeed).field("rend", &MoveOfset::rend);
}

} // namespace gw
