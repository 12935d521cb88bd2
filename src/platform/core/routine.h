#pragma once
// Timed routines as C++20 coroutines. A script writes
//     Routine fadeIn() { co_await wait(0.5); ...; co_await nextFrame(); ... }
// and starts it with startRoutine(fadeIn()). The engine owns the coroutine frame.
#if __has_include(<coroutine>)
#include <coroutine>
#else  // an older libc++ (the browser build's) has the coroutine types only in std::experimental
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif
#include <cstdint>

namespace gw {

struct RoutineState;

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine(const Routine&) = delete;
    ~Routine() { if (handle_) handle_.destroy(); }
    Handle release() { auto h = handle_; handle_ = {}; return h; }

private:
    Handle handle_;
};

// co_await wait(s): resume in the routine phase of the first frame at which game time has
// reached the start + s (unscaled time when asked); s = 0 means the next frame.
struct WaitSeconds {
    double seconds;
    bool unscaled;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

} // namespace gw
