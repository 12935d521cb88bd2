#pragma once
// Tweens: one value of a target animated from its value when the tween starts running (after
// its delay) to a target value over a duration, with an ease (default out-quadratic), update and
// completion actions, and an unscaled-time option. Advanced once per frame by the engine.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/refs.h"

namespace gw {

class Node;
class Image;
class Text;
class Rect;
class Random;

enum class TweenProperty {
    Position, LocalPosition, LocalX, LocalY, LocalZ,
    Euler, LocalEuler, RotationY, Scale, ScaleX, ScaleY, ScaleZ,
    Alpha, Fill, Anchored, Counter, Typed, ShakeRotation, Float
};

struct Tween {
    std::uint64_t id = 0;
    TweenProperty property = TweenProperty::Position;
    NodeRef target;                  // the node animated, or the node of the UI component
    Image* image = nullptr;          // Alpha, Fill
    Text* text = nullptr;            // Counter, Typed
    Rect* rect = nullptr;            // Anchored
    Vec3 from{0.f}, to{0.f};         // vector values (Euler targets in degrees)
    float fromF = 0, toF = 0;        // scalar values
    std::string typedText;           // Typed: the full text
    float strength = 0; int vibrato = 10; float randomness = 90; bool fadeOut = true;   // shake
    std::function<float()> getF;     // Float: custom getter/setter
    std::function<void(float)> setF;
    bool fromGiven = false;          // start value fixed at creation (From... tweens)

    double duration = 0;             // seconds (see decimalSeconds)
    double delay = 0;
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    int loops = 1;                   // -1 forever
    bool yoyo = false;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;

    // Running state. Time is summed in double from the frame's double delta, so a tween lands on
    // the frame its duration names at any frame rate (the due-time tolerance is 1e-6 s).
    double elapsed = 0;
    bool started = false;
    bool paused = false;
    bool finished = false;
    int loopsDone = 0;
    std::vector<Vec3> shakeOffsets;
};

// The seconds a float stands for: the shortest decimal that reads back as it (33.35f is 33.35 s,
// not 33.3500023 s), so a long duration given as a float still ends on the frame it names.
double decimalSeconds(float seconds);

// Chained configuration of a newly created tween; valid until the next tween phase.
class TweenBuilder {
public:
    explicit TweenBuilder(Tween* t) : t_(t) {}
    TweenBuilder& setDelay(float s) { t_->delay = decimalSeconds(s); return *this; }
    TweenBuilder& setEase(Ease e) { t_->ease = e; return *this; }
    TweenBuilder& setUnscaled(bool on = true) { t_->unscaled = on; return *this; }
    TweenBuilder& setLoops(int loops, bool yoyo = false) { t_->loops = loops; t_->yoyo = yoyo; return *this; }
    TweenBuilder& onUpdate(std::function<void()> f) { t_->onUpdate = std::move(f); return *this; }
    TweenBuilder& onComplete(std::function<void()> f) { t_->onComplete = std::move(f); return *this; }
    TweenBuilder& from(float v) { t_->fromF = v; t_->fromGiven = true; return *this; }
    std::uint64_t id() const { return t_->id; }

private:
    Tween* t_;
};

class TweenManager {
public:
    explicit TweenManager(Random& random) : random_(random) {}

    TweenBuilder move(Node& n, Vec3 to, float duration) { return make(TweenProperty::Position, n, to, duration); }
    TweenBuilder moveLocal(Node& n, Vec3 to, float duration) { return make(TweenProperty::LocalPosition, n, to, duration); }
    TweenBuilder moveLocalX(Node& n, float to, float duration) { return makeF(TweenProperty::LocalX, n, to, duration); }
    TweenBuilder moveLocalY(Node& n, float to, float duration) { return makeF(TweenProperty::LocalY, n, to, duration); }
    TweenBuilder moveLocalZ(Node& n, float to, float duration) { return makeF(TweenProperty::LocalZ, n, to, duration); }
    TweenBuilder rotate(Node& n, Vec3 toEuler, float duration) { return make(TweenProperty::Euler, n, toEuler, duration); }
    TweenBuilder rotateLocal(Node& n, Vec3 toEuler, float duration) { return make(TweenProperty::LocalEuler, n, toEuler, duration); }
    TweenBuilder scale(Node& n, Vec3 to, float duration) { return make(TweenProperty::Scale, n, to, duration); }
    TweenBuilder scaleX(Node& n, float to, float duration) { return makeF(TweenProperty::ScaleX, n, to, duration); }
    TweenBuilder scaleY(Node& n, float to, float duration) { return makeF(TweenProperty::ScaleY, n, to, duration); }
    TweenBuilder scaleZ(Node& n, float to, float duration) { return makeF(TweenProperty::ScaleZ, n, to, duration); }
    TweenBuilder fade(Image& image, float toAlpha, float duration);
    TweenBuilder fillAmount(Image& image, float to, float duration);
    TweenBuilder anchorPos(Rect& rect, Vec2 to, float duration);
    TweenBuilder counter(Text& text, int from, int to, float duration);   // whole numbers with thousands separators
    TweenBuilder typeText(Text& text, const std::string& full, float duration); // rich-text tags not counted
    TweenBuilder shakeRotation(Node& n, float duration, float strength, int vibrato = 10, float randomness = 90, bool fadeOut = true);
    // A float reached through a getter/setter, owned by the node (dies with it).
    TweenBuilder value(Node& owner, std::function<float()> get, std::function<void(float)> set, float to, float duration);

    // Kills the tweens of a node (its transform and its UI components); complete = jump to the end first.
    int kill(Node& target, bool complete = false);
    void killId(std::uint64_t id, bool complete = false);
    void pause(Node& target, bool paused = true);
    int activeCount(const Node& target) const;
    size_t size() const { return tweens_.size(); }
    void clear() { tweens_.clear(); }

    // The engine's tween phase, with the frame's deltas in seconds.
    void advance(double scaledDelta, double unscaledDelta);

private:
    TweenBuilder make(TweenProperty p, Node& n, Vec3 to, float duration);
    TweenBuilder makeF(TweenProperty p, Node& n, float to, float duration);
    Tween* create(TweenProperty p, Node& n, float duration);
    bool targetAlive(const Tween& t) const;
    void capture(Tween& t);
    void apply(Tween& t, float eased, bool atEnd);
    void finish(Tween& t);

    Random& random_;
    std::vector<std::unique_ptr<Tween>> tweens_;
    std::uint64_t nextId_ = 1;
    bool inPhase_ = false;
};

} // namespace gw
