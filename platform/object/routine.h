#pragma once
// Routines: C++20 coroutines started on a behaviour, for game logic that waits.
//
//   dd::Routine waitAndSetActiveFalse(float seconds) {
//       co_await dd::wait(seconds);
//       gameObject().setActive(false);
//   }
//   startRoutine(waitAndSetActiveFalse(2));
//
// A routine runs at once up to its first wait; the scheduler resumes it in the frame's timer
// pass once its wait is over. Scaled waits stand still while the time scale is 0.
#include <coroutine>
#include <exception>
#include <utility>

namespace dd {

/// What a suspended routine waits for.
struct WaitRequest {
    enum class Kind { None, ScaledSeconds, RealSeconds, NextFrame };
    Kind kind = Kind::None;
    double seconds = 0.0;
};

class Routine {
  public:
    struct promise_type {
        WaitRequest request;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

  private:
    void reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

/// Awaitable that records a wait request in the routine's promise.
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().request = request; }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of scaled game time (stands still while the time scale is 0).
inline WaitAwaiter wait(double seconds) {
    return {{WaitRequest::Kind::ScaledSeconds, seconds}};
}
/// Waits `seconds` of real time, whatever the time scale.
inline WaitAwaiter waitRealtime(double seconds) {
    return {{WaitRequest::Kind::RealSeconds, seconds}};
}
/// Waits until the next frame's timer pass.
inline WaitAwaiter nextFrame() {
    return {{WaitRequest::Kind::NextFrame, 0.0}};
}

}  // namespace dd
