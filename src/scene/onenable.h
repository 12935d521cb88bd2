#pragma once
// A relay: invokes its authored ActionList every time it becomes enabled: its node activated
// (also when the scene starts with it active) or the script enabled.
#include "platform/core/action_list.h"
#include "platform/core/component.h"

namespace gw {

class Registry;

class onenable : public NodeScript {
public:
    ActionList managerevent;           // the calls to make

    void onEnable() override;
};

void registerOnenable(Registry& registry);

} // namespace gw
