#pragma once
// Plays an animation clip by name on the node's own clip player (bound to authored events).
#include <string>

#include "platform/core/component.h"

namespace gw {

class Registry;

class ChangeAnimation : public NodeScript {
public:
    void Anim(std::string animName);   // plays the clip named animName
};

void registerChangeAnimation(Registry& registry);

} // namespace gw
