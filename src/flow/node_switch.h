#pragma once
// Showing or hiding a node that a script refers to, the step the level, menu, machine and task
// scripts take on their authored references. An empty reference (never set, or its node
// destroyed) does nothing.
#include "platform/core/node.h"
#include "platform/core/refs.h"

namespace gw {

inline void setActive(const NodeRef& node, bool active) {
    if (Node* n = node.get()) n->setActive(active);
}

} // namespace gw
