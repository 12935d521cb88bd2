#pragma once
// A relay: invokes its authored ActionList on its first frame.
#include "platform/core/action_list.h"
#include "platform/core/component.h"

namespace gw {

class Registry;

class onstart : public NodeScript {
public:
    ActionList managerevent;           // the calls to make

    void start() override;
};

void registerOnstart(Registry& registry);

} // namespace gw
