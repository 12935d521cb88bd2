#include "platform/core/tween.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/node.h"
#include "platform/core/random.h"

namespace gw {

namespace {
constexpr double kTolerance = 1e-6;
Vec3 lerp3(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

// applyEase for progress within [0, 1], with the default ease worked out here as nearly every
// tween uses it (the same arithmetic, exactly 0 at 0 and 1 at 1).
inline float eased(Ease ease, float t) {
    if (ease != Ease::OutQuad) return applyEase(ease, t);
    return 1.0f - (1.0f - t) * (1.0f - t);
}

// Counts a walk over the tween list, during which ended tweens stay where they are.
struct Walk {
    explicit Walk(int& depth) : depth_(depth) { ++depth_; }
    ~Walk() { --depth_; }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    int& depth_;
};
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

// ---- the builder ------------------------------------------------------------------------------

Tween* TweenBuilder::tween() { return manager_->find(id_, index_); }

TweenBuilder& TweenBuilder::setDelay(float s) {
    if (Tween* t = tween()) t->delay = decimalSeconds(s);
    return *this;
}

TweenBuilder& TweenBuilder::setEase(Ease e) {
    if (Tween* t = tween()) t->ease = e;
    return *this;
}

TweenBuilder& TweenBuilder::setUnscaled(bool on) {
    if (Tween* t = tween()) t->unscaled = on;
    return *this;
}

TweenBuilder& TweenBuilder::setLoops(int loops, bool yoyo) {
    if (Tween* t = tween()) { t->loops = loops; t->yoyo = yoyo; }
    return *this;
}

TweenBuilder& TweenBuilder::onUpdate(std::function<void()> f) {
    if (Tween* t = tween()) {
        t->onUpdate = f ? std::make_unique<std::function<void()>>(std::move(f)) : nullptr;
        t->callsOut = t->onUpdate || t->value == TweenValue::FloatGetSet;
    }
    return *this;
}

TweenBuilder& TweenBuilder::onComplete(std::function<void()> f) {
    if (Tween* t = tween()) t->onComplete = std::move(f);
    return *this;
}

TweenBuilder& TweenBuilder::from(float v) {
    if (Tween* t = tween()) { t->from.x = v; t->fromGiven = true; }
    return *this;
}

// ---- making tweens ----------------------------------------------------------------------------

TweenBuilder TweenManager::create(TweenValue v, Node& owner, Vec3 to, float duration) {
    Tween& t = tweens_.emplace_back();
    t.id = nextId_++;
    t.owner = &owner;
    t.ownerLife = owner.weak_from_this();
    t.value = v;
    t.to = to;
    t.duration = decimalSeconds(std::max(0.f, duration));
    return TweenBuilder(*this, t.id, tweens_.size() - 1);
}

TweenBuilder TweenManager::node(TweenValue v, Node& n, Vec3 to, float duration) { return create(v, n, to, duration); }

TweenBuilder TweenManager::shakeRotation(Node& n, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    TweenBuilder b = create(TweenValue::ShakeRotation, n, Vec3(0.f), duration);
    Tween& t = tweens_.back();
    t.extras = std::make_unique<TweenExtras>();
    t.extras->strength = strength;
    t.extras->vibrato = std::max(1, vibrato);
    t.extras->randomness = randomness;
    t.extras->fadeOut = fadeOut;
    t.ease = Ease::Linear;
    return b;
}

TweenBuilder TweenManager::value(Node& owner, float* target, float to, float duration) {
    TweenBuilder b = create(TweenValue::FloatAt, owner, Vec3(to, 0, 0), duration);
    tweens_.back().target = target;
    return b;
}

TweenBuilder TweenManager::value(Node& owner, Vec2* target, Vec2 to, float duration) {
    TweenBuilder b = create(TweenValue::Vec2At, owner, Vec3(to, 0.f), duration);
    tweens_.back().target = target;
    return b;
}

TweenBuilder TweenManager::value(Node& owner, Vec3* target, Vec3 to, float duration) {
    TweenBuilder b = create(TweenValue::Vec3At, owner, to, duration);
    tweens_.back().target = target;
    return b;
}

TweenBuilder TweenManager::value(Node& owner, std::function<float()> get, std::function<void(float)> set, float to, float duration) {
    TweenBuilder b = create(TweenValue::FloatGetSet, owner, Vec3(to, 0, 0), duration);
    Tween& t = tweens_.back();
    t.callsOut = true;
    t.extras = std::make_unique<TweenExtras>();
    t.extras->get = std::move(get);
    t.extras->set = std::move(set);
    return b;
}

// The list is in id order, so a tween moved by a compaction is found by halving.
Tween* TweenManager::find(std::uint64_t id, size_t hint) {
    Tween* t = nullptr;
    if (hint < tweens_.size() && tweens_[hint].id == id) {
        t = &tweens_[hint];
    } else {
        auto it = std::lower_bound(tweens_.begin(), tweens_.end(), id, [](const Tween& a, std::uint64_t v) { return a.id < v; });
        if (it != tweens_.end() && it->id == id) t = &*it;
    }
    return t && !t->finished ? t : nullptr;
}

// ---- running ----------------------------------------------------------------------------------

Node* TweenManager::liveOwner(const Tween& t) {
    return !t.ownerLife.expired() && !t.owner->destroyed() ? t.owner : nullptr;
}

// The start value, read when the tween starts running (after its delay).
void TweenManager::capture(Tween& t, Node& n) {
    switch (t.value) {
    case TweenValue::Position: t.from = n.position(); break;
    case TweenValue::LocalPosition: t.from = n.localPosition(); break;
    case TweenValue::LocalX: t.from.x = n.localPosition().x; break;
    case TweenValue::LocalY: t.from.x = n.localPosition().y; break;
    case TweenValue::LocalZ: t.from.x = n.localPosition().z; break;
    case TweenValue::Euler:
        t.from = n.eulerAngles();
        t.to = shortestEulerTarget(t.from, t.to);
        break;
    case TweenValue::LocalEuler:
        t.from = n.localEulerAngles();
        t.to = shortestEulerTarget(t.from, t.to);
        break;
    case TweenValue::Scale: t.from = n.localScale(); break;
    case TweenValue::ScaleX: t.from.x = n.localScale().x; break;
    case TweenValue::ScaleY: t.from.x = n.localScale().y; break;
    case TweenValue::ScaleZ: t.from.x = n.localScale().z; break;
    case TweenValue::ShakeRotation: {
        TweenExtras& x = *t.extras;
        t.from = n.localEulerAngles();
        // One random offset per vibrato point, each turned away from the last by up to `randomness`.
        int points = std::max(1, static_cast<int>(std::round(static_cast<float>(x.vibrato) * static_cast<float>(std::max(t.duration, 0.01)))));
        x.shakeOffsets.clear();
        float heading = random_.range(0.f, 360.f);
        for (int i = 0; i < points; ++i) {
            heading += 180.f + random_.range(-x.randomness, x.randomness);
            float fade = x.fadeOut ? 1.f - static_cast<float>(i) / static_cast<float>(points) : 1.f;
            float r = glm::radians(heading);
            x.shakeOffsets.push_back(Vec3(std::cos(r), std::sin(r), std::cos(r * 0.7f)) * (x.strength * fade));
        }
        break;
    }
    case TweenValue::FloatAt: if (!t.fromGiven) t.from.x = *static_cast<float*>(t.target); break;
    case TweenValue::Vec2At: t.from = Vec3(*static_cast<Vec2*>(t.target), 0.f); break;
    case TweenValue::Vec3At: t.from = *static_cast<Vec3*>(t.target); break;
    case TweenValue::FloatGetSet: if (!t.fromGiven && t.extras->get) t.from.x = t.extras->get(); break;
    }
}

// Writes the value at eased progress `e`, or exactly the end value. One value is the x of a
// vector: its lerp is the same arithmetic as a scalar one.
// Inlined into the tween phase, where it runs once per tween and frame.
[[gnu::always_inline]] inline void TweenManager::apply(Tween& t, Node& n, float e, bool atEnd) {
    const Vec3 v = atEnd ? t.to : lerp3(t.from, t.to, e);
    switch (t.value) {
    case TweenValue::Position: n.setPosition(v); break;
    case TweenValue::LocalPosition: n.setLocalPosition(v); break;
    case TweenValue::LocalX: { Vec3 p = n.localPosition(); p.x = v.x; n.setLocalPosition(p); break; }
    case TweenValue::LocalY: { Vec3 p = n.localPosition(); p.y = v.x; n.setLocalPosition(p); break; }
    case TweenValue::LocalZ: { Vec3 p = n.localPosition(); p.z = v.x; n.setLocalPosition(p); break; }
    case TweenValue::Euler: n.setEulerAngles(v); break;
    case TweenValue::LocalEuler: n.setLocalEulerAngles(v); break;
    case TweenValue::Scale: n.setLocalScale(v); break;
    case TweenValue::ScaleX: { Vec3 s = n.localScale(); s.x = v.x; n.setLocalScale(s); break; }
    case TweenValue::ScaleY: { Vec3 s = n.localScale(); s.y = v.x; n.setLocalScale(s); break; }
    case TweenValue::ScaleZ: { Vec3 s = n.localScale(); s.z = v.x; n.setLocalScale(s); break; }
    case TweenValue::ShakeRotation: shake(t, n, e, atEnd); break;
    case TweenValue::FloatAt: *static_cast<float*>(t.target) = v.x; break;
    case TweenValue::Vec2At: *static_cast<Vec2*>(t.target) = Vec2(v); break;
    case TweenValue::Vec3At: *static_cast<Vec3*>(t.target) = v; break;
    case TweenValue::FloatGetSet: if (t.extras->set) t.extras->set(v.x); break;
    }
}

void TweenManager::shake(Tween& t, Node& n, float e, bool atEnd) {
    const std::vector<Vec3>& offsets = t.extras->shakeOffsets;
    if (atEnd || offsets.empty()) { n.setLocalEulerAngles(t.from); return; }
    float pos = e * static_cast<float>(offsets.size());
    size_t i = std::min(static_cast<size_t>(pos), offsets.size() - 1);
    float f = pos - static_cast<float>(i);
    Vec3 a = offsets[i];
    Vec3 b = i + 1 < offsets.size() ? offsets[i + 1] : Vec3(0.f);
    n.setLocalEulerAngles(t.from + lerp3(a, b, f));
}

void TweenManager::advance(double scaledDelta, double unscaledDelta) {
    advanceAll(scaledDelta, unscaledDelta);
    compact();
}

void TweenManager::advanceAll(double scaledDelta, double unscaledDelta) {
    Walk walk(walking_);
    // Tweens made in this phase first advance next frame. A getter, setter or action may make
    // tweens and so move the list: after each the tween is looked up again by its index.
    const size_t count = tweens_.size();
    const double deltas[2] = {scaledDelta, unscaledDelta};
    for (size_t i = 0; i < count; ++i) {
        Tween* t = at(i);
        if (t->finished || t->paused) continue;
        Node* owner = liveOwner(*t);
        if (!owner) { end(*t); continue; }   // owner destroyed: ends silently
        t->elapsed += deltas[t->unscaled];
        if (t->elapsed < t->delay - kTolerance) continue;
        if (!t->started) {
            t->started = true;
            capture(*t, *owner);
            t = at(i);
        }
        const double run = t->elapsed - t->delay;
        const bool atEnd = run >= t->duration - kTolerance;
        if (atEnd && (t->loops < 0 || t->loopsDone + 1 < t->loops)) {
            nextLoop(i, *owner);
            continue;
        }
        // Before the end run < duration, so the share is below 1 (and the duration above 0).
        const float e = atEnd ? 1.f : eased(t->ease, static_cast<float>(std::max(run / t->duration, 0.0)));
        apply(*t, *owner, e, atEnd);
        if (t->callsOut) {
            t = at(i);
            if (t->onUpdate) {
                if (liveOwner(*t)) (*t->onUpdate)();
                t = at(i);
            }
        }
        if (atEnd && !t->finished) {
            auto done = std::move(t->onComplete);
            end(*t);
            if (done) done();
        }
    }
}

// A loop ends: the end value, then a restart from the start value the first loop read (or with
// the ends swapped for yoyo).
void TweenManager::nextLoop(size_t index, Node& owner) {
    Tween* t = at(index);
    ++t->loopsDone;
    apply(*t, owner, 1.f, true);
    t = at(index);
    if (t->yoyo) {
        std::swap(t->from, t->to);
    } else {
        apply(*t, owner, 0.f, false);
        t = at(index);
    }
    t->elapsed = t->delay;
    if (t->onUpdate) (*t->onUpdate)();
}

// Jumps to the end: the end value, the update action, then the completion action.
void TweenManager::finish(size_t index) {
    Walk walk(walking_);
    Tween* t = at(index);
    if (t->finished) return;
    if (Node* owner = liveOwner(*t)) {
        if (!t->started) {
            t->started = true;
            capture(*t, *owner);
            t = at(index);
        }
        apply(*t, *owner, 1.f, true);
        t = at(index);
        if (t->onUpdate) (*t->onUpdate)();
        t = at(index);
        if (t->finished) return;
    }
    auto done = std::move(t->onComplete);
    end(*t);
    if (done) done();
}

// Ends every tween; during a walk of the list they end in place.
void TweenManager::clear() {
    if (walking_ > 0) {
        for (Tween& t : tweens_) end(t);
        return;
    }
    tweens_.clear();
    ended_ = 0;
}

// Marks the tween ended; its slot goes at the next compaction. Its actions stay until then, as
// one of them may be what is running now.
void TweenManager::end(Tween& t) {
    if (t.finished) return;
    t.finished = true;
    ++ended_;
}

// Drops ended tweens once they are a quarter of the list, so one ending among many does not move
// them all each frame. Never during a walk of the list, whose indices must hold.
void TweenManager::compact() {
    if (walking_ > 0 || ended_ == 0 || ended_ * 4 < tweens_.size()) return;
    std::erase_if(tweens_, [](const Tween& t) { return t.finished; });
    ended_ = 0;
}

int TweenManager::kill(Node& owner, bool complete) {
    int n = 0;
    {
        Walk walk(walking_);
        for (size_t i = 0; i < tweens_.size(); ++i) {
            Tween& t = tweens_[i];
            if (t.finished || liveOwner(t) != &owner) continue;
            ++n;
            if (complete) finish(i);
            else end(t);
        }
    }
    compact();
    return n;
}

void TweenManager::killId(std::uint64_t id, bool complete) {
    {
        Walk walk(walking_);
        Tween* t = find(id, 0);
        if (!t) return;
        if (complete) finish(static_cast<size_t>(t - tweens_.data()));
        else end(*t);
    }
    compact();
}

void TweenManager::pause(Node& owner, bool paused) {
    for (Tween& t : tweens_)
        if (!t.finished && liveOwner(t) == &owner) t.paused = paused;
}

int TweenManager::activeCount(const Node& owner) const {
    int n = 0;
    for (const Tween& t : tweens_)
        if (!t.finished && liveOwner(t) == &owner) ++n;
    return n;
}

} // namespace gw
