/*
 * Runs up to three repeating tween loops: a material blink, a scale pulse and a vertical rise.
 * start() first samples the node's scale and renderer, which the blink needs, and then starts the
 * loops whose flags are set. Each loop is a chain of tween completions whose last step calls the
 * loop's own method again. The callbacks carry references and look them up on arrival, so a chain
 * simply ends when a lookup gives null.
 */
#include "scene/animat_objects.h"

#include "platform/core/engine.h"

namespace gw {

namespace {
constexpr float kBlinkSeconds = 0.2f;  // each material shows this long
constexpr float kPulseSeconds = 0.2f;  // each half of a pulse
constexpr float kRiseSeconds = 1.5f;
} // namespace

void AnimatObjects::start() {
    Vec3 s = node().localScale();
    xValue = s.x;
    yValue = s.y;
    zValue = s.z;
    blinkObject = Ref<MeshRenderer>(node().get<MeshRenderer>());
    if (blinking) BlinkingObject();
    if (animatPointingArea) pulse();
    if (animatUpDown) rise();
}

// The scale tweens hold the sampled scale and serve as the 0.2 s timers of the blink.
void AnimatObjects::BlinkingObject() {
    // Checked once per cycle of two 0.2 s waits, after mat1 is back, so a stopped blink rests on
    // mat1 and not on the highlight.
    if (!blinking) return;
    Ref<AnimatObjects> self(this);
    Vec3 scale(xValue, yValue, zValue);
    engine().tweens().scale(node(), scale, kBlinkSeconds).onComplete([self, scale] {
        AnimatObjects* a = self.get();
        if (!a) return;
        a->setMaterial(a->mat2);
        a->engine().tweens().scale(a->node(), scale, kBlinkSeconds).onComplete([self] {
            AnimatObjects* b = self.get();
            if (!b) return;
            b->setMaterial(b->mat1);
            b->BlinkingObject();
        });
    });
}

// Without a renderer the blink keeps its timing but changes nothing.
void AnimatObjects::setMaterial(const MaterialRef& material) {
    if (MeshRenderer* r = blinkObject.get()) r->material = material;
}

// Goes to scale 1 and then to animateValue, 0.2 s each; with the default of 0.2 the marker swings
// between 1 and 0.2 once every 0.4 s.
void AnimatObjects::pulse() {
    Node* area = animateArea.get();
    if (!area) return;
    Ref<AnimatObjects> self(this);
    NodeRef target(area);
    engine().tweens().scale(*area, Vec3(1.f), kPulseSeconds).onComplete([self, target] {
        AnimatObjects* a = self.get();
        Node* n = target.get();
        if (!a || !n) return;
        a->engine().tweens().scale(*n, Vec3(a->animateValue), kPulseSeconds).onComplete([self] {
            if (AnimatObjects* b = self.get()) b->pulse();
        });
    });
}

void AnimatObjects::rise() {
    Node* object = animateObject.get();
    if (!object) return;
    Ref<AnimatObjects> self(this);
    NodeRef target(object);
    engine().tweens().moveLocalY(*object, moveValue, kRiseSeconds).onComplete([self, target] {
        AnimatObjects* a = self.get();
        Node* n = target.get();
        if (!a || !n) return;
        // The zero-length move returns the object to local Y 0, whatever height it first had, so
        // later cycles climb from 0 to moveValue.
        a->engine().tweens().moveLocalY(*n, 0, 0).onComplete([self] {
            if (AnimatObjects* b = self.get()) b->rise();
        });
    });
}

void registerAnimatObjects(Registry& r) {
    r.add<AnimatObjects>("AnimatObjects")
        .field("blinking", &AnimatObjects::blinking)
        .field("mat1", &AnimatObjects::mat1)
        .field("mat2", &AnimatObjects::mat2)
        .field("animatPointingArea", &AnimatObjects::animatPointingArea)
        .field("animateArea", &AnimatObjects::animateArea)
        .field("animateValue", &AnimatObjects::animateValue)
        .field("animatUpDown", &AnimatObjects::animatUpDown)
        .field("animateObject", &AnimatObjects::animateObject)
        .field("moveValue", &AnimatObjects::moveValue)
        .op("BlinkingObject", &AnimatObjects::BlinkingObject);
}

} // namespace gw
