#pragma once
// Timed routines and delayed calls by name. Scripts start them; the frame's routine phase
// resumes the routines whose wait is over and then makes the delayed calls that are due, each in
// order of due time, then of the order their waits began. A routine ends when its node is
// deactivated or destroyed; a delayed call ends only with its script's node.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/refs.h"
#include "platform/core/routine.h"

namespace gw {

class Component;
class Engine;
class Node;

struct RoutineState {
    Routine::Handle handle;
    Component* owner = nullptr;
    NodeRef node;
    double due = 0;
    bool unscaled = false;
    std::uint64_t frameBegun = 0;
    std::uint64_t order = 0;       // when its wait began, for ordering equal due times
    bool running = false;
    bool killed = false;
    bool done = false;
};

class Scheduler {
public:
    explicit Scheduler(Engine& engine) : engine_(engine) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine at once up to its first wait; on an inactive node it does nothing and
    // logs a warning.
    void startRoutine(Component& owner, Routine routine);
    // Calls the owner's operation by name once `delay` seconds of scaled time have passed.
    void invoke(Component& owner, const std::string& operation, double delay);
    int routineCount() const;                  // routines not yet ended

    void killRoutinesOf(Node& node);           // the node's own scripts' routines only
    void killRoutinesOfInactiveNodes();
    void runRoutines();                        // the frame's routine phase: routines, then
    void runDelayedCalls();                    // the delayed calls
    void clear();                              // the scene is gone: everything ends
    void abandon();                            // an abrupt end: frames are freed, nothing runs

private:
    friend struct WaitSeconds;
    void scheduleWait(RoutineState* state, double seconds, bool unscaled);
    void resumeRoutine(RoutineState& s);
    void killRoutine(RoutineState& s);

    struct DelayedCall { Component* owner; NodeRef node; std::string operation; double due; std::uint64_t order; };
    Engine& engine_;
    std::vector<std::unique_ptr<RoutineState>> routines_;
    std::vector<DelayedCall> delayed_;
    std::uint64_t waitOrder_ = 0;
};

} // namespace gw
