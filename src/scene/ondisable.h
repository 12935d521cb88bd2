#pragma once
// A relay: invokes its authored ActionList every time it becomes disabled: its node deactivated
// or destroyed, or the script disabled.
#include "platform/core/action_list.h"
#include "platform/core/component.h"

namespace gw {

class Registry;

class ondisable : public NodeScript {
public:
    ActionList managerevent;           // the calls to make

    void onDisable() override;
};

void registerOndisable(Registry& registry);

} // namespace gw
