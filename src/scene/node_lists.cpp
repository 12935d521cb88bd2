/*
 * Guards reads of authored node lists by index; setActiveAt goes through nodeAt, so both share one
 * range check and one warning.
 */
#include "scene/node_lists.h"

#include "platform/core/engine.h"

namespace gw::scene {

Node* nodeAt(Engine& engine, const std::vector<NodeRef>& list, int index, const std::string& owner,
             const std::string& listName) {
    // Casting the size keeps the comparison signed. An empty list rejects index 0 too, since 0 >=
    // 0.
    if (index < 0 || index >= static_cast<int>(list.size())) {
        engine.log().warn(owner + ": index " + std::to_string(index) + " is outside " + listName + " (" +
                          std::to_string(list.size()) + " entries)");
        return nullptr;
    }
    return list[static_cast<size_t>(index)].get();
}

void setActiveAt(Engine& engine, const std::vector<NodeRef>& list, int index, bool active,
                 const std::string& owner, const std::string& listName) {
    if (Node* n = nodeAt(engine, list, index, owner, listName)) n->setActive(active);
}

} // namespace gw::scene
