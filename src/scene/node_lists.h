#pragma once
// Checked access to authored node lists: an index outside the list logs one warning line and
// yields nothing, so the step that needed it is skipped.
#include <string>
#include <vector>

#include "platform/core/refs.h"

namespace gw {

class Engine;
class Node;

namespace scene {

// Element `index` of `list` (nullptr when that reference is empty). Outside the list: one
// warning "OWNER: index I is outside LIST (N entries)" and nullptr.
Node* nodeAt(Engine& engine, const std::vector<NodeRef>& list, int index, const std::string& owner,
             const std::string& listName);

// Sets the active flag of element `index`, as nodeAt finds it.
void setActiveAt(Engine& engine, const std::vector<NodeRef>& list, int index, bool active,
                 const std::string& owner, const std::string& listName);

} // namespace scene
} // namespace gw
