#pragma once
// A slot of the drag-and-drop puzzle: accepts the one piece named like `dragObj`, shows the
// finished picture with a short shake, removes piece and slot and reports one placed piece to
// the progress bar. Also runs the hint hand's five slides.
#include "platform/core/component.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;

class DropZone : public NodeScript {
public:
    NodeRef dragObj;                   // a dropped piece is correct when its name equals this node's name
    NodeRef activeObject;              // the finished picture shown on a correct drop
    NodeRef hand;                      // the hint hand
    int handAnimCount = 0;             // slides of the hint hand done so far

    void onDrop(Node& dragged) override;

    // Bound to authored events.
    void AnimateHand();                // starts the hint hand's slides
    void Levelcomplete();              // completes the level through the scene's GameManager

private:
    void showPicture();
    void slideHand();
    void afterSlide();
};

void registerDropZone(Registry& registry);

} // namespace gw
