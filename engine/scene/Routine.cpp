/*
 * Connects coroutines to the scheduler. The wait awaiters find the RoutineState through the
 * awaiting promise and hand it over with what it waits for; the scheduler then decides when to
 * resume. A routine awaited inside another shares the outer one's state, and state->current
 * follows whichever of them is innermost.
 */
#include "engine/scene/Routine.h"

#include <exception>

#include "engine/Console.h"
#include "engine/Format.h"
#include "engine/scene/RoutineScheduler.h"

namespace orv::engine {

// Returning the parent continues it directly when a nested routine ends. A top routine, or one
// whose stop was requested, falls back to the scheduler's Resume instead, which then ends the
// whole state.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& promise = h.promise();
    if (promise.parent && !(promise.state && promise.state->stopRequested)) {
        if (promise.state) {
            promise.state->current = promise.parent;
        }
        return promise.parent;
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Console::LogError(Format("Routine failed: {0}", e.what()));
    } catch (...) {
        Console::LogError("Routine failed");
    }
    if (state) {
        // A failure in a nested routine therefore stops the outer ones as well: FinalAwaiter does
        // not resume the parent.
        state->stopRequested = true;
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) {
            _handle.destroy();
        }
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) {
        _handle.destroy();
    }
}

std::coroutine_handle<> Routine::await_suspend(Handle awaiting) noexcept {
    auto& promise = _handle.promise();
    promise.state = awaiting.promise().state;
    promise.parent = awaiting;
    if (promise.state) {
        promise.state->current = _handle;
    }
    return _handle;
}

RoutineHandle::RoutineHandle(RoutineState* state) : _state(state) {
    if (_state) {
        _state->Retain();
    }
}

RoutineHandle::RoutineHandle(const RoutineHandle& other) : RoutineHandle(other._state) {}

RoutineHandle& RoutineHandle::operator=(const RoutineHandle& other) {
    // Retained before the release, so self-assignment cannot drop the last reference.
    if (other._state) {
        other._state->Retain();
    }
    if (_state) {
        _state->Release();
    }
    _state = other._state;
    return *this;
}

RoutineHandle::~RoutineHandle() {
    if (_state) {
        _state->Release();
    }
}

bool RoutineHandle::Running() const {
    return _state && !_state->ended && !_state->stopRequested;
}

void RoutineHandle::await_suspend(Routine::Handle awaiting) noexcept {
    if (RoutineState* state = awaiting.promise().state) {
        // await_ready has already ruled out a null or ended _state.
        state->scheduler->AwaitEnd(state, awaiting, _state);
    }
}

namespace {
void SuspendOn(Routine::Handle awaiting, RoutineState::Wait wait, double seconds = 0.0,
               const std::function<bool()>* predicate = nullptr) {
    if (RoutineState* state = awaiting.promise().state) {
        state->scheduler->Suspend(state, awaiting, wait, seconds, predicate);
    }
}
}  // namespace

void NextFrame::await_suspend(Routine::Handle awaiting) noexcept {
    SuspendOn(awaiting, RoutineState::Wait::Frame);
}
void WaitSeconds::await_suspend(Routine::Handle awaiting) noexcept {
    SuspendOn(awaiting, RoutineState::Wait::Seconds, seconds);
}
void WaitRealSeconds::await_suspend(Routine::Handle awaiting) noexcept {
    SuspendOn(awaiting, RoutineState::Wait::RealSeconds, seconds);
}
void EndOfFrame::await_suspend(Routine::Handle awaiting) noexcept {
    SuspendOn(awaiting, RoutineState::Wait::EndOfFrame);
}
void NextFixedStep::await_suspend(Routine::Handle awaiting) noexcept {
    SuspendOn(awaiting, RoutineState::Wait::FixedStep);
}
void WaitUntil::await_suspend(Routine::Handle awaiting) noexcept {
    // Only the address is passed: an awaiter written in the co_await sits in the suspended frame,
    // and End clears the pointer before destroying that frame.
    SuspendOn(awaiting, RoutineState::Wait::Until, 0.0, &predicate);
}

}  // namespace orv::engine
