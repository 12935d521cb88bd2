#include "scene/water_flow.h"

#include "flow/game_manager.h"
#include "platform/core/components.h"
#include "platform/core/engine.h"

namespace gw {

// The offset is absolute in scaled time, so it stands still while the game is paused.
void WaterFlow::update() {
    auto* renderer = node().get<MeshRenderer>();
    if (!renderer) return;
    float t = static_cast<float>(engine().time());
    renderer->textureOffset = Vec2(t * m_SpeedU, t * m_SpeedV);
}

void WaterFlow::onTriggerEnter(Node& other) {
    if (other.tag() != "Over") return;
    if (auto* gm = engine().findScript<GameManager>()) gm->GameOver();
}

void registerWaterFlow(Registry& r) {
    r.add<WaterFlow>("WaterFlow").field("m_SpeedU", &WaterFlow::m_SpeedU).field("m_SpeedV", &WaterFlow::m_SpeedV);
}

} // namespace gw
