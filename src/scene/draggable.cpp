/*
 * Moves a separate picture node along with the dragged element. start() records the picture's home
 * in pos1, the drag handlers move the picture to the element's centre, and the drag end tweens it
 * back. Pointer hits on the picture stay off from the start of the drag until the glide home
 * completes.
 */
#include "scene/draggable.h"

#include "platform/core/engine.h"
#include "scene/node_lists.h"
#include "scene/ui_place.h"

namespace gw {

namespace {
constexpr float kReturnSeconds = 0.5f;   // the glide home at a drag end
} // namespace

Node* Draggable::picture() const { return scene::nodeAt(engine(), Sprite, 0, "Draggable", "Sprite"); }

void Draggable::start() {
    if (Node* p = picture()) pos1 = scene::uiLocalPosition(*p);
}

// The engine keeps the dragged element's centre on the pointer; the picture goes there too.
void Draggable::followPointer() {
    if (Node* p = picture()) scene::moveUiTo(*p, scene::uiCentre(node()));
}

void Draggable::onBeginDrag() {
    followPointer();
    if (Node* p = picture()) scene::setPointerHits(*p, false);
}

void Draggable::onDrag() { followPointer(); }

void Draggable::onEndDrag() {
    Node* p = picture();
    if (!p) return;
    // The glide outlasts this call, so the callback looks the picture up again in case it has been
    // destroyed meanwhile.
    NodeRef ref(p);
    scene::tweenUiLocalXY(*p, Vec2(pos1.x, pos1.y), kReturnSeconds).setEase(Ease::Linear).onComplete([ref] {
        if (Node* n = ref.get()) scene::setPointerHits(*n, true);
    });
}

// Uses this component's pos1 as a local position, whichever node is passed in.
void Draggable::returntoposition(Node* obj) {
    if (obj) scene::tweenUiLocalXY(*obj, Vec2(pos1.x, pos1.y), 0).setEase(Ease::Linear);
}

void Draggable::destroy(Node* gb) {
    if (gb) engine().destroy(gb);
}

void registerDraggable(Registry& r) {
    r.add<Draggable>("Draggable")
        .field("Sprite", &Draggable::Sprite)
        .field("pos1", &Draggable::pos1)
        .op("returntoposition", &Draggable::returntoposition)
        .op("destroy", &Draggable::destroy);
}

} // namespace gw
