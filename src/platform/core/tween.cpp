#include "platform/core/tween.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"

namespace gw {

namespace {
constexpr double kTolerance = 1e-6;
Vec3 lerp3(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
float lerp1(float a, float b, float t) { return a + (b - a) * t; }
} // namespace

double decimalSeconds(float seconds) {
    if (!std::isfinite(seconds)) return seconds;
    for (int digits = 1; digits <= 9; ++digits) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(seconds));
        const double candidate = std::strtod(text, nullptr);
        if (static_cast<float>(candidate) == seconds) return candidate;
    }
    return seconds;
}

Tween* TweenManager::create(TweenProperty p, Node& n, float duration) {
    auto t = std::make_unique<Tween>();
    t->id = nextId_++;
    t->property = p;
    t->target = NodeRef(&n);
    t->duration = decimalSeconds(std::max(0.f, duration));
    Tween* raw = t.get();
    tweens_.push_back(std::move(t));
    return raw;
}

TweenBuilder TweenManager::make(TweenProperty p, Node& n, Vec3 to, float duration) {
    Tween* t = create(p, n, duration);
    t->to = to;
    return TweenBuilder(t);
}

TweenBuilder TweenManager::makeF(TweenProperty p, Node& n, float to, float duration) {
    Tween* t = create(p, n, duration);
    t->toF = to;
    return TweenBuilder(t);
}

TweenBuilder TweenManager::fade(Image& image, float toAlpha, float duration) {
    Tween* t = create(TweenProperty::Alpha, image.node(), duration);
    t->image = &image;
    t->toF = toAlpha;
    return TweenBuilder(t);
}

TweenBuilder TweenManager::fillAmount(Image& image, float to, float duration) {
    Tween* t = create(TweenProperty::Fill, image.node(), duration);
    t->image = &image;
    t->toF = to;
    return TweenBuilder(t);
}

TweenBuilder TweenManager::anchorPos(Rect& rect, Vec2 to, float duration) {
    Tween* t = create(TweenProperty::Anchored, rect.node(), duration);
    t->rect = &rect;
    t->to = Vec3(to, 0.f);
    return TweenBuilder(t);
}

TweenBuilder TweenManager::counter(Text& text, int from, int to, float duration) {
    Tween* t = create(TweenProperty::Counter, text.node(), duration);
    t->text = &text;
    t->fromF = static_cast<float>(from);
    t->toF = static_cast<float>(to);
    t->fromGiven = true;
    return TweenBuilder(t);
}

TweenBuilder TweenManager::typeText(Text& text, const std::string& full, float duration) {
    Tween* t = create(TweenProperty::Typed, text.node(), duration);
    t->text = &text;
    t->typedText = full;
    return TweenBuilder(t);
}

TweenBuilder TweenManager::shakeRotation(Node& n, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    Tween* t = create(TweenProperty::ShakeRotation, n, duration);
    t->strength = strength;
    t->vibrato = std::max(1, vibrato);
    t->randomness = randomness;
    t->fadeOut = fadeOut;
    t->ease = Ease::Linear;
    return TweenBuilder(t);
}

TweenBuilder TweenManager::value(Node& owner, std::function<float()> get, std::function<void(float)> set, float to, float duration) {
    Tween* t = create(TweenProperty::Float, owner, duration);
    t->getF = std::move(get);
    t->setF = std::move(set);
    t->toF = to;
    return TweenBuilder(t);
}

bool TweenManager::targetAlive(const Tween& t) const { return t.target.get() != nullptr; }

// The start value, read when the tween starts running (after its delay).
void TweenManager::capture(Tween& t) {
    Node& n = *t.target.get();
    switch (t.property) {
    case TweenProperty::Position: t.from = n.position(); break;
    case TweenProperty::LocalPosition: t.from = n.localPosition(); break;
    case TweenProperty::LocalX: t.fromF = n.localPosition().x; break;
    case TweenProperty::LocalY: t.fromF = n.localPosition().y; break;
    case TweenProperty::LocalZ: t.fromF = n.localPosition().z; break;
    case TweenProperty::Euler:
        t.from = n.eulerAngles();
        t.to = shortestEulerTarget(t.from, t.to);
        break;
    case TweenProperty::LocalEuler:
        t.from = n.localEulerAngles();
        t.to = shortestEulerTarget(t.from, t.to);
        break;
    case TweenProperty::RotationY: {
        Vec3 e = n.eulerAngles();
        t.from = e;
        t.to = Vec3(e.x, e.y + shortestDelta(e.y, t.toF), e.z);
        break;
    }
    case TweenProperty::Scale: t.from = n.localScale(); break;
    case TweenProperty::ScaleX: t.fromF = n.localScale().x; break;
    case TweenProperty::ScaleY: t.fromF = n.localScale().y; break;
    case TweenProperty::ScaleZ: t.fromF = n.localScale().z; break;
    case TweenProperty::Alpha: if (!t.fromGiven) t.fromF = t.image->alpha(); break;
    case TweenProperty::Fill: if (!t.fromGiven) t.fromF = t.image->fill; break;
    case TweenProperty::Anchored: t.from = Vec3(t.rect->position, 0.f); break;
    case TweenProperty::Counter: break;
    case TweenProperty::Typed: break;
    case TweenProperty::ShakeRotation: {
        t.from = n.localEulerAngles();
        // One random offset per vibrato point, each turned away from the last by up to `randomness`.
        int points = std::max(1, static_cast<int>(std::round(static_cast<float>(t.vibrato) * static_cast<float>(std::max(t.duration, 0.01)))));
        t.shakeOffsets.clear();
        float heading = random_.range(0.f, 360.f);
        for (int i = 0; i < points; ++i) {
            heading += 180.f + random_.range(-t.randomness, t.randomness);
            float fade = t.fadeOut ? 1.f - static_cast<float>(i) / static_cast<float>(points) : 1.f;
            float r = glm::radians(heading);
            t.shakeOffsets.push_back(Vec3(std::cos(r), std::sin(r), std::cos(r * 0.7f)) * (t.strength * fade));
        }
        break;
    }
    case TweenProperty::Float: if (!t.fromGiven && t.getF) t.fromF = t.getF(); break;
    }
}

void TweenManager::apply(Tween& t, float e, bool atEnd) {
    Node& n = *t.target.get();
    switch (t.property) {
    case TweenProperty::Position: n.setPosition(atEnd ? t.to : lerp3(t.from, t.to, e)); break;
    case TweenProperty::LocalPosition: n.setLocalPosition(atEnd ? t.to : lerp3(t.from, t.to, e)); break;
    case TweenProperty::LocalX: { Vec3 p = n.localPosition(); p.x = atEnd ? t.toF : lerp1(t.fromF, t.toF, e); n.setLocalPosition(p); break; }
    case TweenProperty::LocalY: { Vec3 p = n.localPosition(); p.y = atEnd ? t.toF : lerp1(t.fromF, t.toF, e); n.setLocalPosition(p); break; }
    case TweenProperty::LocalZ: { Vec3 p = n.localPosition(); p.z = atEnd ? t.toF : lerp1(t.fromF, t.toF, e); n.setLocalPosition(p); break; }
    case TweenProperty::Euler:
    case TweenProperty::RotationY: n.setEulerAngles(atEnd ? t.to : lerp3(t.from, t.to, e)); break;
    case TweenProperty::LocalEuler: n.setLocalEulerAngles(atEnd ? t.to : lerp3(t.from, t.to, e)); break;
    case TweenProperty::Scale: n.setLocalScale(atEnd ? t.to : lerp3(t.from, t.to, e)); break;
    case TweenProperty::ScaleX: { Vec3 s = n.localScale(); s.x = atEnd ? t.toF : lerp1(t.fromF, t.toF, e); n.setLocalScale(s); break; }
    case TweenProperty::ScaleY: { Vec3 s = n.localScale(); s.y = atEnd ? t.toF : lerp1(t.fromF, t.toF, e); n.setLocalScale(s); break; }
    case TweenProperty::ScaleZ: { Vec3 s = n.localScale(); s.z = atEnd ? t.toF : lerp1(t.fromF, t.toF, e); n.setLocalScale(s); break; }
    case TweenProperty::Alpha: t.image->setAlpha(atEnd ? t.toF : lerp1(t.fromF, t.toF, e)); break;
    case TweenProperty::Fill: t.image->setFill(atEnd ? t.toF : lerp1(t.fromF, t.toF, e)); break;
    case TweenProperty::Anchored: t.rect->position = Vec2(atEnd ? t.to : lerp3(t.from, t.to, e)); break;
    case TweenProperty::Counter: {
        int v = atEnd ? static_cast<int>(t.toF) : static_cast<int>(std::lround(lerp1(t.fromF, t.toF, e)));
        t.text->text = withThousands(v);
        break;
    }
    case TweenProperty::Typed: {
        size_t total = visibleLength(t.typedText);
        size_t shown = atEnd ? total : static_cast<size_t>(std::clamp(roundHalfEven(static_cast<float>(total) * e), 0, static_cast<int>(total)));
        t.text->text = shown >= total ? t.typedText : visiblePrefix(t.typedText, shown);
        break;
    }
    case TweenProperty::ShakeRotation: {
        if (atEnd || t.shakeOffsets.empty()) { n.setLocalEulerAngles(t.from); break; }
        float pos = e * static_cast<float>(t.shakeOffsets.size());
        size_t i = std::min(static_cast<size_t>(pos), t.shakeOffsets.size() - 1);
        float f = pos - static_cast<float>(i);
        Vec3 a = t.shakeOffsets[i];
        Vec3 b = i + 1 < t.shakeOffsets.size() ? t.shakeOffsets[i + 1] : Vec3(0.f);
        n.setLocalEulerAngles(t.from + lerp3(a, b, f));
        break;
    }
    case TweenProperty::Float: if (t.setF) t.setF(atEnd ? t.toF : lerp1(t.fromF, t.toF, e)); break;
    }
}

void TweenManager::advance(double scaledDelta, double unscaledDelta) {
    inPhase_ = true;
    const size_t count = tweens_.size();   // tweens made in this phase first advance next frame
    for (size_t i = 0; i < count; ++i) {
        Tween& t = *tweens_[i];
        if (t.finished) continue;
        if (t.paused) continue;
        if (!targetAlive(t)) { t.finished = true; continue; }   // target destroyed: ends silently
        t.elapsed += t.unscaled ? unscaledDelta : scaledDelta;
        if (t.elapsed < t.delay - kTolerance) continue;
        if (!t.started) { t.started = true; capture(t); }
        const double run = t.elapsed - t.delay;
        const bool atEnd = run >= t.duration - kTolerance;
        const float progress = t.duration > 0 ? static_cast<float>(std::clamp(run / t.duration, 0.0, 1.0)) : 1.f;
        if (atEnd && (t.loops < 0 || t.loopsDone + 1 < t.loops)) {
            // Another loop: restart from the start (or swap ends for yoyo).
            ++t.loopsDone;
            apply(t, 1.f, true);
            if (t.yoyo) { std::swap(t.from, t.to); std::swap(t.fromF, t.toF); }
            else capture(t), apply(t, 0.f, false);
            t.elapsed = t.delay;
            if (t.onUpdate) t.onUpdate();
            continue;
        }
        apply(t, applyEase(t.ease, progress), atEnd);
        if (t.onUpdate && targetAlive(t)) t.onUpdate();
        if (atEnd) {
            t.finished = true;
            if (t.onComplete) { auto done = std::move(t.onComplete); done(); }
        }
    }
    inPhase_ = false;
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->finished; }), tweens_.end());
}

void TweenManager::finish(Tween& t) {
    if (t.finished) return;
    if (targetAlive(t)) {
        if (!t.started) { t.started = true; capture(t); }
        apply(t, 1.f, true);
        if (t.onUpdate) t.onUpdate();
    }
    t.finished = true;
    if (t.onComplete) { auto done = std::move(t.onComplete); done(); }
}

int TweenManager::kill(Node& target, bool complete) {
    int n = 0;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        Tween& t = *tweens_[i];
        if (t.finished || t.target.get() != &target) continue;
        ++n;
        if (complete) finish(t);
        else t.finished = true;
    }
    if (!inPhase_)
        tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->finished; }), tweens_.end());
    return n;
}

void TweenManager::killId(std::uint64_t id, bool complete) {
    for (auto& t : tweens_)
        if (t->id == id && !t->finished) { if (complete) finish(*t); else t->finished = true; }
}

void TweenManager::pause(Node& target, bool paused) {
    for (auto& t : tweens_)
        if (!t->finished && t->target.get() == &target) t->paused = paused;
}

int TweenManager::activeCount(const Node& target) const {
    int n = 0;
    for (auto& t : tweens_)
        if (!t->finished && t->target.get() == &target) ++n;
    return n;
}

} // namespace gw
