/*
 * Runs coroutine routines and named delayed calls against the engine's clocks. A routine is
 * resumed at once when started; each WaitSeconds it awaits stores a due time in its state, and
 * runRoutines later resumes it from there. Due work is first gathered, then sorted, then run, so
 * what a script starts or schedules meanwhile waits for a later pass. Killing a routine that is
 * not running frees its frame immediately, while a running one is only marked.
 */
#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace gw {

namespace {
// Slack in seconds for rounding in summed frame times: a due time of 2.0 is already met at
// 1.9999995.
constexpr double kTimeTolerance = 1e-6;
}

void Routine::promise_type::unhandled_exception() { std::terminate(); }

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    RoutineState* s = h.promise().state;
    if (s && s->owner) s->owner->engine().scheduler().scheduleWait(s, seconds, unscaled);
}

Scheduler::~Scheduler() { abandon(); }

void Scheduler::startRoutine(Component& owner, Routine routine) {
    if (!owner.node().activeInTree()) {
        engine_.log().warn("routine not started: " + owner.node().path() + " is inactive");
        return;
    }
    // Allocated on its own because the promise keeps a plain pointer to it, which must survive
    // growth of routines_.
    auto state = std::make_unique<RoutineState>();
    state->handle = routine.release();
    state->owner = &owner;
    state->node = NodeRef(&owner.node());
    state->handle.promise().state = state.get();
    RoutineState* s = state.get();
    routines_.push_back(std::move(state));
    resumeRoutine(*s);
}

void Scheduler::resumeRoutine(RoutineState& s) {
    s.running = true;
    // Practically never due, unless the routine reaches a WaitSeconds during this resume and
    // scheduleWait overwrites it.
    s.due = 1e300;
    s.handle.resume();
    s.running = false;
    if (s.killed || s.handle.done()) {
        s.handle.destroy();
        s.handle = {};
        s.done = true;
    }
}

void Scheduler::scheduleWait(RoutineState* s, double seconds, bool unscaled) {
    s->unscaled = unscaled;
    s->due = (unscaled ? engine_.unscaledTime() : engine_.time()) + std::max(0.0, seconds);
    s->frameBegun = engine_.frameCount();
    s->order = ++waitOrder_;
}

void Scheduler::killRoutine(RoutineState& s) {
    if (s.done) return;
    s.killed = true;
    // Destroying a coroutine that is executing is undefined, so a routine that kills itself keeps
    // its frame until it next suspends, when resumeRoutine destroys it.
    if (!s.running && s.handle) {
        s.handle.destroy();
        s.handle = {};
        s.done = true;
    }
}

void Scheduler::killRoutinesOfInactiveNodes() {
    for (auto& r : routines_) {
        Node* n = r->node.get();
        if (!n || !n->activeInTree()) killRoutine(*r);
    }
}

void Scheduler::killRoutinesOf(Node& node) {
    for (auto& r : routines_)
        if (r->node.get() == &node) killRoutine(*r);
}

int Scheduler::routineCount() const {
    int n = 0;
    for (auto& r : routines_) if (!r->done) ++n;
    return n;
}

void Scheduler::runRoutines() {
    std::vector<RoutineState*> due;
    for (auto& r : routines_) {
        if (r->done || r->killed || r->running) continue;
        // A wait begun in frame 10 resumes in frame 11 at the earliest, even for zero seconds, so
        // a loop of zero waits advances once per frame.
        if (r->frameBegun >= engine_.frameCount()) continue;
        double now = r->unscaled ? engine_.unscaledTime() : engine_.time();
        if (now >= r->due - kTimeTolerance) due.push_back(r.get());
    }
    std::stable_sort(due.begin(), due.end(), [](const RoutineState* a, const RoutineState* b) {
        return a->due != b->due ? a->due < b->due : a->order < b->order;
    });
    // Checked again because a routine resumed earlier in this loop may have killed this one.
    for (RoutineState* r : due)
        if (!r->done && !r->killed) resumeRoutine(*r);
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const auto& r) { return r->done; }), routines_.end());
}

void Scheduler::invoke(Component& owner, const std::string& operation, double delay) {
    delayed_.push_back({&owner, NodeRef(&owner.node()), operation, engine_.time() + std::max(0.0, delay), ++waitOrder_});
}

void Scheduler::runDelayedCalls() {
    std::vector<DelayedCall> due, rest;
    for (auto& d : delayed_) {
        if (!d.node.get()) continue;   // its script is gone
        (engine_.time() >= d.due - kTimeTolerance ? due : rest).push_back(d);
    }
    // Done before any call runs, so that an operation which invokes again adds to the new list.
    delayed_.swap(rest);
    std::stable_sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // An earlier call in this loop may have destroyed the node, and owner is a plain pointer.
    for (auto& d : due)
        if (d.node.get()) engine_.callOperation(*d.owner, d.operation, {});
}

void Scheduler::clear() {
    // A routine running now (one that ended the scene) keeps its state until it suspends, then
    // ends as a killed one.
    for (auto& r : routines_) killRoutine(*r);
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const auto& r) { return r->done; }), routines_.end());
    delayed_.clear();
}

void Scheduler::abandon() {
    for (auto& r : routines_) if (r->handle) r->handle.destroy();
    routines_.clear();
    delayed_.clear();
}

} // namespace gw
