#pragma once
// Tweens: one value animated from its value when the tween starts running (after its delay) to a
// target value over a duration, with an ease (default out-quadratic), update and completion
// actions, loops and an unscaled-time option. Advanced once per frame by the engine.
//
// Every tween belongs to a node, its owner: it ends silently when the owner is destroyed, and the
// owner's tweens are killed, paused and counted together. The value is the owner's transform (or
// one axis of it), a float or vector reached through a pointer into something the owner holds
// (one of its components: a component never leaves its node, so it dies with the owner), or a
// float behind a getter and setter.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/math.h"

namespace gw {

class Node;
class Random;
class TweenManager;

// The value a tween writes.
enum class TweenValue : std::uint8_t {
    Position, LocalPosition, LocalX, LocalY, LocalZ,   // the owner's position, world or local
    Euler, LocalEuler,                                 // its rotation as Euler degrees, the shortest way
    Scale, ScaleX, ScaleY, ScaleZ,                     // its local scale
    ShakeRotation,                                     // a shake of its local rotation, back to the start
    FloatAt, Vec2At, Vec3At,                           // a value behind a pointer
    FloatGetSet,                                       // a float behind a getter and setter
};

// The parts of a tween few kinds need, kept out of the array the tween phase walks.
struct TweenExtras {
    std::function<float()> get;                        // FloatGetSet
    std::function<void(float)> set;
    std::vector<Vec3> shakeOffsets;                    // ShakeRotation: one offset per vibrato point
    float strength = 0; int vibrato = 10; float randomness = 90; bool fadeOut = true;
};

struct Tween {
    std::uint64_t id = 0;
    Node* owner = nullptr;                             // read only while `ownerLife` holds
    std::weak_ptr<Node> ownerLife;
    void* target = nullptr;                            // FloatAt, Vec2At, Vec3At: the value written
    Vec3 from{0.f}, to{0.f};                           // start and end (one value: x; Euler in degrees)

    // Time is summed in double from the frame's double delta, so a tween lands on the frame its
    // duration names at any frame rate (the due-time tolerance is 1e-6 s).
    double duration = 0;                               // seconds (see decimalSeconds)
    double delay = 0;
    double elapsed = 0;
    int loops = 1;                                     // -1 forever
    int loopsDone = 0;
    TweenValue value = TweenValue::Position;
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    bool yoyo = false;
    bool fromGiven = false;                            // start value fixed at creation (FloatAt, FloatGetSet)
    bool started = false;
    bool paused = false;
    bool finished = false;
    bool callsOut = false;                             // runs outside code when applied (setter, update action)

    // The update action lives apart from the list: an action may make tweens, which moves the list.
    std::unique_ptr<std::function<void()>> onUpdate;
    std::function<void()> onComplete;                  // moved out before it runs
    std::unique_ptr<TweenExtras> extras;               // FloatGetSet and ShakeRotation only
};

// The seconds a float stands for: the shortest decimal that reads back as it (33.35f is 33.35 s,
// not 33.3500023 s), so a long duration given as a float still ends on the frame it names.
double decimalSeconds(float seconds);

// Chained configuration of a newly created tween. It finds its tween by id, so it stays safe to
// use while other tweens are made; once its tween has ended it changes nothing.
class TweenBuilder {
public:
    TweenBuilder(TweenManager& manager, std::uint64_t id, size_t index) : manager_(&manager), id_(id), index_(index) {}
    TweenBuilder& setDelay(float s);
    TweenBuilder& setEase(Ease e);
    TweenBuilder& setUnscaled(bool on = true);
    TweenBuilder& setLoops(int loops, bool yoyo = false);
    TweenBuilder& onUpdate(std::function<void()> f);
    TweenBuilder& onComplete(std::function<void()> f);
    TweenBuilder& from(float v);                       // fixed start of a FloatAt or FloatGetSet tween
    std::uint64_t id() const { return id_; }

private:
    Tween* tween();

    TweenManager* manager_;
    std::uint64_t id_;
    size_t index_;                                     // where the tween was made (a hint)
};

class TweenManager {
public:
    explicit TweenManager(Random& random) : random_(random) {}

    // The owner's transform.
    TweenBuilder move(Node& n, Vec3 to, float duration) { return node(TweenValue::Position, n, to, duration); }
    TweenBuilder moveLocal(Node& n, Vec3 to, float duration) { return node(TweenValue::LocalPosition, n, to, duration); }
    TweenBuilder moveLocalX(Node& n, float to, float duration) { return node(TweenValue::LocalX, n, Vec3(to, 0, 0), duration); }
    TweenBuilder moveLocalY(Node& n, float to, float duration) { return node(TweenValue::LocalY, n, Vec3(to, 0, 0), duration); }
    TweenBuilder moveLocalZ(Node& n, float to, float duration) { return node(TweenValue::LocalZ, n, Vec3(to, 0, 0), duration); }
    TweenBuilder rotate(Node& n, Vec3 toEuler, float duration) { return node(TweenValue::Euler, n, toEuler, duration); }
    TweenBuilder rotateLocal(Node& n, Vec3 toEuler, float duration) { return node(TweenValue::LocalEuler, n, toEuler, duration); }
    TweenBuilder scale(Node& n, Vec3 to, float duration) { return node(TweenValue::Scale, n, to, duration); }
    TweenBuilder scaleX(Node& n, float to, float duration) { return node(TweenValue::ScaleX, n, Vec3(to, 0, 0), duration); }
    TweenBuilder scaleY(Node& n, float to, float duration) { return node(TweenValue::ScaleY, n, Vec3(to, 0, 0), duration); }
    TweenBuilder scaleZ(Node& n, float to, float duration) { return node(TweenValue::ScaleZ, n, Vec3(to, 0, 0), duration); }
    // Linear ease; offsets of up to `strength` degrees at `vibrato` points a second, each turned
    // from the last by 180 +- `randomness` degrees, shrinking to none when `fadeOut`.
    TweenBuilder shakeRotation(Node& n, float duration, float strength, int vibrato = 10, float randomness = 90, bool fadeOut = true);

    // A value the owner holds, written through the pointer while the owner lives.
    TweenBuilder value(Node& owner, float* target, float to, float duration);
    TweenBuilder value(Node& owner, Vec2* target, Vec2 to, float duration);
    TweenBuilder value(Node& owner, Vec3* target, Vec3 to, float duration);
    // A float reached through a getter/setter, owned by the node (dies with it).
    TweenBuilder value(Node& owner, std::function<float()> get, std::function<void(float)> set, float to, float duration);

    // Kills the tweens of an owner; complete = jump to the end first. The count killed.
    int kill(Node& owner, bool complete = false);
    void killId(std::uint64_t id, bool complete = false);
    void pause(Node& owner, bool paused = true);
    int activeCount(const Node& owner) const;
    size_t size() const { return tweens_.size() - ended_; }   // tweens not ended
    void clear();

    // The engine's tween phase, with the frame's deltas in seconds.
    void advance(double scaledDelta, double unscaledDelta);

private:
    friend class TweenBuilder;
    TweenBuilder node(TweenValue v, Node& n, Vec3 to, float duration);
    TweenBuilder create(TweenValue v, Node& owner, Vec3 to, float duration);
    Tween* find(std::uint64_t id, size_t hint);
    static Node* liveOwner(const Tween& t);
    void capture(Tween& t, Node& owner);
    void apply(Tween& t, Node& owner, float eased, bool atEnd);
    static void shake(Tween& t, Node& owner, float eased, bool atEnd);
    // During a walk the list only grows (ended tweens stay, clear ends them in place), so an
    // index taken in the walk stays valid; the tween may have moved with the list.
    Tween* at(size_t index) { return &tweens_[index]; }
    void advanceAll(double scaledDelta, double unscaledDelta);
    void nextLoop(size_t index, Node& owner);
    void finish(size_t index);
    void end(Tween& t);
    void compact();

    Random& random_;
    std::vector<Tween> tweens_;                        // in the order made, which is the order of updates
    size_t ended_ = 0;                                 // ended tweens still in the list
    std::uint64_t nextId_ = 1;
    int walking_ = 0;                                  // walks of the list under way: no compaction
};

} // namespace gw
