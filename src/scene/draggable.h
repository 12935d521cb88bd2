#pragma once
// A picture piece of the drag-and-drop puzzle: its picture follows the pointer while dragged,
// lets drops reach the slot beneath it, and glides home in 0.5 s at every drag end.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;

class Draggable : public NodeScript {
public:
    std::vector<NodeRef> Sprite;       // element 0: the picture that moves with the pointer
    Vec3 pos1{0.f};                    // the picture's local position on the first frame: its home

    void start() override;
    void onBeginDrag() override;
    void onDrag() override;
    void onEndDrag() override;

    // Bound to authored events.
    void returntoposition(Node* obj);  // puts obj back at the home at once
    void destroy(Node* gb);            // destroys gb

private:
    Node* picture() const;             // element 0 of Sprite, or nullptr
    void followPointer();
};

void registerDraggable(Registry& registry);

} // namespace gw
