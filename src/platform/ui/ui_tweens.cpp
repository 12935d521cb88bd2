/*
 * Starts each tween on the engine's tween system with the component's node as owner. Alpha and
 * position are animated through the field's address; fill, counter and typing go through lambdas
 * that apply each step to the component.
 */
#include "platform/ui/ui_tweens.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"

namespace gw {

TweenBuilder tweenAlpha(Image& image, float toAlpha, float duration) {
    return image.engine().tweens().value(image.node(), &image.color.w, toAlpha, duration);
}

TweenBuilder tweenFill(Image& image, float to, float duration) {
    Image* img = &image;
    return image.engine().tweens().value(
        image.node(), [img] { return img->fill; }, [img](float f) { img->setFill(f); }, to, duration);
}

TweenBuilder tweenAnchorPos(Rect& rect, Vec2 to, float duration) {
    return rect.engine().tweens().value(rect.node(), &rect.position, to, duration);
}

TweenBuilder tweenCounter(Text& text, int from, int to, float duration) {
    Text* shown = &text;
    // The tween runs on floats and only the shown value is rounded, so 1499.6 appears as "1,500".
    auto show = [shown](float v) { shown->text = withThousands(std::lround(v)); };
    return text.engine().tweens().value(text.node(), {}, show, static_cast<float>(to), duration).from(static_cast<float>(from));
}

// Typing runs a share from 0 to 1 through the ease; the share of visible characters is shown.
TweenBuilder tweenTyping(Text& text, const std::string& full, float duration) {
    Text* shown = &text;
    const size_t total = visibleLength(full);
    // Keeps its own copy of `full`, as the caller's string may be gone while the tween runs. The
    // clamp covers an ease that overshoots: of 10 characters, a share of 1.1 asks for 11 and gets
    // 10.
    auto show = [shown, full, total](float share) {
        size_t n = static_cast<size_t>(std::clamp(roundHalfEven(static_cast<float>(total) * share), 0, static_cast<int>(total)));
        shown->text = n >= total ? full : visiblePrefix(full, n);
    };
    return text.engine().tweens().value(text.node(), {}, show, 1.f, duration).from(0.f);
}

} // namespace gw
