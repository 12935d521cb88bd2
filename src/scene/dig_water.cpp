/*
 * update() samples the Y scale, and a hit tweens towards that sample plus 0.5: from 1, the target
 * is 1.5.
 */
#include "scene/dig_water.h"

#include "platform/core/engine.h"

namespace gw {

void DigWater::update() { objScale = node().localScale().y; }

void DigWater::onParticleCollision(Node&) { engine().tweens().scaleY(node(), objScale + 0.5f, 2); }

void registerDigWater(Registry& r) { r.add<DigWater>("DigWater").field("objScale", &DigWater::objScale); }

} // namespace gw
