#pragma once
// Pointer input on UI elements: clicks, presses, releases and drags, delivered to buttons,
// hold buttons, sticks and the pointer hooks of the element's scripts. The window's touches
// and the headless runner's commands both go through here, so they behave the same.
//
// Points are in canvas coordinates of the 1920x1080 reference: origin bottom-left, y up.
#include <map>

#include "platform/core/math.h"
#include "platform/core/refs.h"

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

    // ---- fingers (touches, the mouse as a touch) ---------------------------------------------
    // A finger is captured by the control it pressed until it lifts: the picked element, or its
    // nearest ancestor with a Button, HoldButton, Stick, Slider or script. Sliding off keeps
    // the control held; a Button clicks on lift only while the finger is still over it; a
    // Stick deflects toward the finger; a Slider follows it along x; an element with scripts
    // and none of those controls is dragged once the finger moved kDragStart canvas units.
    static constexpr float kDragStart = 12.f;
    // True when a UI element took the finger (false: the point is free for the 3D scene).
    bool fingerDown(int id, Vec2 canvasPoint);
    void fingerMove(int id, Vec2 canvasPoint);
    // Lifts the finger; true when it was captured by a UI element.
    bool fingerUp(int id, Vec2 canvasPoint);
    // Releases every captured control without clicks (a touch cancel, focus loss).
    void cancelFingers();
    // The element that captured the finger; nullptr for a free or unknown finger.
    Node* capturedBy(int id) const;
    int fingerCount() const { return static_cast<int>(fingers_.size()); }

private:
    struct Finger {
        NodeRef element;      // the captured control (empty for a free finger)
        Vec2 start{0.f};      // canvas point where it went down
        bool captured = false;  // a UI element took it
        bool dragging = false;
    };
    void moveTo(Node& element, Vec2 canvasPoint);
    void follow(Node& element, Finger& finger, Vec2 canvasPoint);
    Engine& engine_;
    std::map<int, Finger> fingers_;
};

} // namespace gw
