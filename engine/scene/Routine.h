#pragma once
// Resumable routines as C++20 coroutines. A function returning Routine is a
// routine; a Behaviour hosts it (Behaviour::StartRoutine), which runs its
// first step at once, inside StartRoutine. It then awaits one of:
//
//   co_await NextFrame{};           the next frame, after Update
//   co_await WaitSeconds{s};        s seconds of scaled time, after Update; a
//                                   time scale of 0 holds it; 0 seconds waits
//                                   for the next frame
//   co_await WaitRealSeconds{s};    s seconds of unscaled time, after Update
//   co_await EndOfFrame{};          the end of this frame, after rendering
//   co_await NextFixedStep{};       after the next fixed step's FixedUpdate
//   co_await WaitUntil{pred};       the first check after Update, from the next
//                                   frame on, at which pred() is true (no wait
//                                   when it is already true)
//   co_await OtherRoutine();        runs that routine to its end as a part of
//                                   this one
//   co_await handle;                a started routine (RoutineHandle) has
//                                   ended, finished or stopped
//
// Stopping a routine (StopRoutine, StopAllRoutines, the host disabled or
// destroyed) destroys its coroutine frame: no further step of it runs. A
// routine stopped while its own step runs ends at its next await. An
// exception escaping a routine is logged to the console and ends it.
// A routine keeps its parameters (copy what must outlive the caller); a
// lambda routine must not capture, since its captures die with the lambda
// object before the routine resumes. Main thread only.

#include <coroutine>
#include <functional>
#include <type_traits>
#include <utility>

namespace orv::engine {

struct RoutineState;

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        // The routine awaiting this one when it runs as a part of another.
        std::coroutine_handle<promise_type> parent;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : _handle(handle) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(_handle); }

    // Awaiting a routine runs it inside the awaiting one.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
    void await_resume() noexcept {}

private:
    friend class Behaviour;
    Handle Release() { return std::exchange(_handle, {}); }
    Handle _handle;
};

// A started routine, for StopRoutine and for awaiting its end. Copyable; it
// does not keep the routine running.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(RoutineState* state);
    RoutineHandle(const RoutineHandle& other);
    RoutineHandle& operator=(const RoutineHandle& other);
    ~RoutineHandle();

    // True until the routine has finished or been stopped.
    bool Running() const;
    explicit operator bool() const { return Running(); }
    bool operator==(const RoutineHandle& other) const { return _state == other._state; }

    bool await_ready() const noexcept { return !Running(); }
    void await_suspend(Routine::Handle awaiting) noexcept;
    void await_resume() noexcept {}

private:
    friend class Behaviour;
    RoutineState* _state = nullptr;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle awaiting) noexcept;
    void await_resume() noexcept {}
};

struct WaitSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle awaiting) noexcept;
    void await_resume() noexcept {}
};

struct WaitRealSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle awaiting) noexcept;
    void await_resume() noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle awaiting) noexcept;
    void await_resume() noexcept {}
};

struct NextFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle awaiting) noexcept;
    void await_resume() noexcept {}
};

struct WaitUntil {
    // GCC 12 destroys temporaries written inside a co_await expression twice:
    // an aggregate awaiter, and a lambda temporary passed to the awaiter. So
    // the awaiter has a constructor, and a condition whose destruction does
    // something (a lambda capturing a shared_ptr, a string, ...) must be
    // named first:
    //     auto ready = [state] { return state->done; };
    //     co_await WaitUntil(ready);
    // Temporaries that are trivially destroyed ([this], [&], plain values)
    // may be written in place.
    template <class F>
    requires std::is_invocable_r_v<bool, F&> &&
        (std::is_lvalue_reference_v<F> ||
         std::is_trivially_destructible_v<std::remove_cvref_t<F>>)explicit WaitUntil(F&& condition)
        : predicate(std::forward<F>(condition)) {}

    std::function<bool()> predicate;
    bool await_ready() const { return !predicate || predicate(); }
    void await_suspend(Routine::Handle awaiting) noexcept;
    void await_resume() noexcept {}
};

}  // namespace orv::engine
