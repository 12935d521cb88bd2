#pragma once
// Pointer input on UI elements: clicks, presses, releases and drags, delivered to buttons,
// hold buttons, sticks and the pointer hooks of the element's scripts. The window's touches
// and the headless runner's commands both go through here, so they behave the same.
//
// Points are in canvas coordinates of the 1920x1080 reference: origin bottom-left, y up.
#include "platform/core/math.h"

namespace gw {

class Engine;
class Node;

class PointerInput {
public:
    explicit PointerInput(Engine& engine) : engine_(engine) {}

    // A tap on a button: its onClick runs when the node is active in the tree and the button
    // is enabled and interactable. Otherwise logs "click ignored: PATH" and returns false.
    bool click(Node& element);
    // Pointer down / up on an element active in the tree: a clickable Button's onDown / onUp,
    // a HoldButton's press / release, a Stick's release, and the scripts' onPointerDown /
    // onPointerUp. Returns false (and logs "press ignored: PATH" / "release ignored: PATH")
    // when the element is not active in the tree.
    bool press(Node& element);
    bool release(Node& element);
    // A whole drag of an element active in the tree to canvasPoint: begin (scripts'
    // onBeginDrag), move (the element's centre goes to the point, or a Stick deflects toward
    // it; then onDrag), drop (onDrop(element) on the scripts of the topmost element under the
    // point other than the dragged one and its children), end (onEndDrag). Returns false (and
    // logs "drag ignored: PATH") when the element is not active in the tree.
    bool drag(Node& element, Vec2 canvasPoint);

    // The topmost element under the point: active in the tree, with an enabled Image whose
    // `hit` is set and a Rect that contains the point. Later siblings and children draw on
    // top of earlier ones. The subtree of `ignore` is skipped. nullptr if none.
    Node* pick(Vec2 canvasPoint, const Node* ignore = nullptr) const;
    // The centre of the element's Rect (or of its nearest ancestor's); the canvas centre if none.
    Vec2 centreOf(const Node& element) const;

private:
    void moveTo(Node& element, Vec2 canvasPoint);
    Engine& engine_;
};

} // namespace gw
