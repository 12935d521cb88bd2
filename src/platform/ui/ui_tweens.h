#pragma once
// Tweens of UI components, made on the engine's tweens with the component's node as owner: they
// die with the component, and killing or pausing the node's tweens reaches them.
#include <string>

#include "platform/core/math.h"
#include "platform/core/tween.h"

namespace gw {

class Image;
class Rect;
class Text;

// The image's alpha, from its value when the tween starts.
TweenBuilder tweenAlpha(Image& image, float toAlpha, float duration);
// The image's fill fraction, kept within 0..1.
TweenBuilder tweenFill(Image& image, float to, float duration);
// The rectangle's anchored position.
TweenBuilder tweenAnchorPos(Rect& rect, Vec2 to, float duration);
// The text shows whole numbers from `from` to `to` with thousands separators ("1,500").
TweenBuilder tweenCounter(Text& text, int from, int to, float duration);
// The text shows `full` typed out, its characters outside rich-text tags counted.
TweenBuilder tweenTyping(Text& text, const std::string& full, float duration);

} // namespace gw
