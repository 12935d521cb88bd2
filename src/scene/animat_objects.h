#pragma once
// Looping attention animations: the node blinks between two materials every 0.2 s, a marker
// pulses in scale, and an object rises and drops back. Only the blink can be stopped, through
// `blinking`, at the end of its current cycle.
#include "platform/core/component.h"
#include "platform/core/components.h"
#include "platform/core/refs.h"
#include "platform/core/registry.h"

namespace gw {

class AnimatObjects : public NodeScript {
public:
    bool blinking = true;              // run the blink loop; cleared, it stops at its next cycle
    Ref<MeshRenderer> blinkObject;     // the node's own renderer, found on the first frame
    MaterialRef mat1;                  // the normal material
    MaterialRef mat2;                  // the highlight material
    float xValue = 1, zValue = 1, yValue = 1;   // the node's local scale on the first frame
    bool animatPointingArea = false;   // run the pulse loop on animateArea
    NodeRef animateArea;               // the pulsing marker
    float animateValue = 0.2f;         // the small uniform scale of the pulse
    bool animatUpDown = false;         // run the rise loop on animateObject
    NodeRef animateObject;             // the rising object
    float moveValue = 0.44f;           // the local Y the rise reaches

    void start() override;

    // One blink cycle, which starts the next while `blinking` stays set.
    void BlinkingObject();

private:
    void setMaterial(const MaterialRef& material);
    void pulse();
    void rise();
};

void registerAnimatObjects(Registry& registry);

} // namespace gw
