#pragma once
// Timed routines: C++20 coroutines that a component starts and owns.
//
//   Routine Blink(Light* light) {
//       for (;;) { light->Toggle(); co_await WaitForSeconds{0.5f}; }
//   }
//   StartCoroutine(Blink(this));
//
// A routine runs at once up to its first wait. Waits resume on the main thread after the
// frame's Update pass (WaitForSeconds on the scaled game clock, so slow motion stretches it
// and a time scale of 0 holds it; WaitForSecondsRealtime on the real clock; WaitForFrame
// in the next frame; WaitUntil each frame until true) or after the frame is drawn
// (WaitForEndOfFrame). Awaiting another Routine runs it to completion first.
// Stopping, the owner's death or its object's deactivation destroy the coroutine frame,
// so locals are released and nothing after the wait ever runs.
// Build with clang++ (the presets do): GCC 12 destroys some temporaries of a co_await
// expression twice, e.g. a lambda capturing a Handle by value inside WaitUntil{...}.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace vantor {

struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitForFrame {};
struct WaitForEndOfFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

// What the innermost running coroutine of one started routine is waiting for.
struct RoutineWait {
    enum class Kind { None, Frame, GameSeconds, RealSeconds, EndOfFrame, Until };
    Kind kind = Kind::None;
    float seconds = 0;
    std::function<bool()> condition;
    std::coroutine_handle<> leaf;  // resumed by the scheduler
    bool finished = false;
    bool failed = false;
};

class Routine {
public:
    struct promise_type {
        RoutineWait* wait = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct FinalAwaiter {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                    auto& p = h.promise();
                    if (p.continuation && p.wait && !p.wait->failed) return p.continuation;
                    if (p.wait) p.wait->finished = true;
                    return std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return FinalAwaiter{};
        }
        void return_void() {}
        void unhandled_exception() noexcept;

        auto Suspend(RoutineWait::Kind kind, float seconds = 0, std::function<bool()> cond = {}) {
            struct Awaiter {
                promise_type* promise;
                RoutineWait::Kind kind;
                float seconds;
                std::function<bool()> cond;
                bool await_ready() const noexcept { return false; }
                void await_suspend(std::coroutine_handle<promise_type> h) {
                    RoutineWait& w = *promise->wait;
                    w.kind = kind;
                    w.seconds = seconds;
                    w.condition = std::move(cond);
                    w.leaf = h;
                }
                void await_resume() const noexcept {}
            };
            return Awaiter{this, kind, seconds, std::move(cond)};
        }
        auto await_transform(WaitForSeconds w) { return Suspend(RoutineWait::Kind::GameSeconds, w.seconds); }
        auto await_transform(WaitForSecondsRealtime w) {
            return Suspend(RoutineWait::Kind::RealSeconds, w.seconds);
        }
        auto await_transform(WaitForFrame) { return Suspend(RoutineWait::Kind::Frame); }
        auto await_transform(WaitForEndOfFrame) { return Suspend(RoutineWait::Kind::EndOfFrame); }
        auto await_transform(WaitUntil w) {
            return Suspend(RoutineWait::Kind::Until, 0, std::move(w.condition));
        }
        Routine&& await_transform(Routine&& child) { return std::move(child); }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine from inside another runs it as a child.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) {
        auto& child = handle_.promise();
        child.wait = parent.promise().wait;
        child.continuation = parent;
        return handle_;
    }
    void await_resume() const noexcept {}

private:
    friend class RoutineScheduler;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

}  // namespace vantor
