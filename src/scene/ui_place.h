#pragma once
// Placement of elements on the screen-space overlay canvas, where a node's place is its Rect:
// the pieces are anchored at their parent's pivot, so the local position of an element is its
// anchored position (x, y, 0). Nodes without a Rect use their own transform.
#include <functional>

#include "platform/core/math.h"
#include "platform/core/tween.h"

namespace gw {

class Node;

namespace scene {

// The element's local position: its anchored position, or the node's local position.
Vec3 uiLocalPosition(const Node& element);

// The canvas point at the element's centre (the pointer, while the engine drags the element).
Vec2 uiCentre(const Node& element);

// Moves the element so that its centre lies on the canvas point (x, y); z becomes 0.
void moveUiTo(Node& element, Vec2 canvasPoint);

// Tweens the element's local position on X (the anchored X for a Rect) to `to` over `seconds`.
TweenBuilder tweenUiLocalX(Node& element, float to, float seconds);

// Tweens the element's local position to (x, y) over `seconds` (the anchored position for a Rect).
TweenBuilder tweenUiLocalXY(Node& element, Vec2 to, float seconds);

// Lets the element's image receive pointer hits, or not; nothing without an image.
void setPointerHits(Node& element, bool on);

} // namespace scene
} // namespace gw
