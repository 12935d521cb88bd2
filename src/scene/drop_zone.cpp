/*
 * Judges pieces dropped on a slot and drives a hint hand. A correct drop shows the picture,
 * switches off piece and slot, and reports progress. The hint is a chain: slideHand() slides the
 * hand and puts it back, then afterSlide() counts and either slides again or hides it.
 */
#include "scene/drop_zone.h"

#include "flow/game_manager.h"
#include "flow/mission_reports.h"
#include "platform/core/engine.h"
#include "scene/draggable.h"
#include "scene/ui_place.h"

namespace gw {

namespace {
constexpr float kHandEndX = 288;       // where a slide of the hint hand ends
constexpr float kHandStartX = -827.8f; // where the next slide starts
constexpr float kSlideSeconds = 1;
constexpr int kSlides = 5;
} // namespace

void DropZone::onDrop(Node& dragged) {
    if (!dragged.get<Draggable>()) return;
    Node* expected = dragObj.get();
    // The match is by name, not identity, so another Draggable with the same name fits as well. A
    // wrong piece leaves everything here unchanged.
    if (!expected || dragged.name() != expected->name()) return;
    showPicture();
    dragged.setActive(false);
    node().setActive(false);
    mission::reportProgress(engine(), 100);
}

void DropZone::showPicture() {
    Node* picture = activeObject.get();
    if (!picture) return;
    picture->setActive(true);
    engine().tweens().shakeRotation(*picture, 0.1f, 10, 2, 0, true);
}

void DropZone::AnimateHand() { slideHand(); }

void DropZone::slideHand() {
    Node* h = hand.get();
    if (!h) return;
    Ref<DropZone> self(this);
    scene::tweenUiLocalX(*h, kHandEndX, kSlideSeconds).onComplete([self] {
        DropZone* zone = self.get();
        Node* h = zone ? zone->hand.get() : nullptr;
        if (!h) return;
        // The zero-length tween resets the hand before the slide is counted, so repeats start at
        // kHandStartX while the first starts wherever the hand was.
        scene::tweenUiLocalX(*h, kHandStartX, 0).onComplete([self] {
            if (DropZone* z = self.get()) z->afterSlide();
        });
    });
}

void DropZone::afterSlide() {
    ++handAnimCount;
    // With a count that began at 0, slides 1 to 4 lead to another and the fifth hides the hand.
    if (handAnimCount < kSlides) slideHand();
    else if (Node* h = hand.get()) h->setActive(false);
}

void DropZone::Levelcomplete() {
    if (auto* gm = engine().findScript<GameManager>()) gm->LevelComplete();
}

void registerDropZone(Registry& r) {
    r.add<DropZone>("DropZone")
        .field("dragObj", &DropZone::dragObj)
        .field("activeObject", &DropZone::activeObject)
        .field("hand", &DropZone::hand)
        .field("handAnimCount", &DropZone::handAnimCount)
        .op("AnimateHand", &DropZone::AnimateHand)
        .op("Levelcomplete", &DropZone::Levelcomplete);
}

} // namespace gw
