/*
 * Looks up the clip player on its own node at each call and passes the name on; without a player,
 * nothing happens.
 */
#include "scene/change_animation.h"

#include "platform/core/components.h"
#include "platform/ui/authored_tweens.h"
#include "platform/core/engine.h"

namespace gw {

void ChangeAnimation::Anim(std::string animName) {
    if (auto* player = node().get<ClipPlayer>()) player->Play(animName);
}

void registerChangeAnimation(Registry& r) { r.add<ChangeAnimation>("ChangeAnimation").op("Anim", &ChangeAnimation::Anim); }

} // namespace gw
