/*
 * Resumes routines at the points of the frame they wait for. A suspended routine sits in the list
 * for its kind of wait, or in the waiters of the routine it awaits, and such an entry holds a
 * reference on its RoutineState. A pass takes its list over, resumes what is due and releases
 * those entries; a state that ended meanwhile is just released. End destroys the top coroutine
 * frame and wakes the waiters.
 */
#include "engine/scene/RoutineScheduler.h"

#include <exception>

#include "engine/Console.h"
#include "engine/Format.h"
#include "engine/scene/Behaviour.h"

namespace orv::engine {

namespace {
// Frame times are sums of float steps; a wait due at exactly the sum of its
// steps must not slip a frame by rounding.
constexpr double kTimeSlack = 1e-6;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    for (auto* list : {&_update, &_fixed, &_endOfFrame}) {
        for (RoutineState* state : *list) {
            if (!state->ended) {
                End(state, false);
            }
            state->Release();
        }
        list->clear();
    }
}

RoutineHandle RoutineScheduler::Start(Behaviour* host, Routine::Handle top) {
    auto* state = new RoutineState;
    state->scheduler = this;
    state->host = host;
    state->top = top;
    state->current = top;
    state->Retain();  // the host's reference, given back in End
    host->_routines.push_back(state);
    top.promise().state = state;
    // Taken before the first step: a routine that finishes at once gives up the host's reference,
    // and the state must still be there to return.
    RoutineHandle handle(state);
    Resume(state);
    return handle;
}

void RoutineScheduler::Stop(RoutineState* state) {
    if (state->ended) {
        return;
    }
    if (state->running) {
        // Its frame is on the stack: it ends when the step reaches an await.
        state->stopRequested = true;
        // Detached now, since the host may be gone by the time the step reaches its await and End
        // runs.
        if (state->host) {
            state->host->RemoveRoutine(state);
            state->host = nullptr;
        }
        return;
    }
    End(state, false);
}

void RoutineScheduler::Resume(RoutineState* state) {
    state->Retain();
    state->wait = RoutineState::Wait::None;
    state->running = true;
    state->current.resume();
    state->running = false;
    // A stopped step may have queued itself at its last await; that entry stays listed until its
    // pass finds ended set and releases it.
    if (!state->ended && (state->stopRequested || state->top.done())) {
        End(state, !state->stopRequested);
    }
    state->Release();
}

void RoutineScheduler::End(RoutineState* state, bool finished) {
    // Set first, so a Stop from a destructor run by top.destroy() returns at once.
    state->ended = true;
    state->predicate = nullptr;
    state->current = {};
    if (state->host) {
        state->host->RemoveRoutine(state);
        state->host = nullptr;
    }
    if (auto top = std::exchange(state->top, {})) {
        top.destroy();
    }
    auto waiters = std::move(state->waiters);
    state->waiters.clear();
    for (RoutineState* waiter : waiters) {
        if (!waiter->ended) {
            if (finished) {
                // Waiters of a finished routine go on inside this call, without waiting for a
                // pass.
                Resume(waiter);
            } else {
                // A stop can come from anywhere; the waiter goes on at the
                // next update pass rather than inside the caller.
                waiter->wait = RoutineState::Wait::Ready;
                waiter->Retain();
                _update.push_back(waiter);
            }
        }
        waiter->Release();
    }
    state->Release();
}

void RoutineScheduler::Suspend(RoutineState* state, std::coroutine_handle<> current,
                               RoutineState::Wait wait, double seconds,
                               const std::function<bool()>* predicate) {
    // The innermost coroutine, which may be a nested routine; resuming top instead would wake the
    // outer one while it still awaits.
    state->current = current;
    state->wait = wait;
    state->frame = _frame;
    state->predicate = predicate;
    if (wait == RoutineState::Wait::Seconds) {
        // At _time 2.0 a wait of 0.5 is due at 2.5. A wait of 0 is due now, but Ready still holds
        // it until the next frame.
        state->wakeTime = _time + seconds;
    } else if (wait == RoutineState::Wait::RealSeconds) {
        state->wakeTime = _unscaledTime + seconds;
    }
    state->Retain();
    switch (wait) {
        case RoutineState::Wait::FixedStep:
            _fixed.push_back(state);
            break;
        case RoutineState::Wait::EndOfFrame:
            _endOfFrame.push_back(state);
            break;
        default:
            _update.push_back(state);
            break;
    }
}

void RoutineScheduler::AwaitEnd(RoutineState* state, std::coroutine_handle<> current,
                                RoutineState* target) {
    state->current = current;
    state->wait = RoutineState::Wait::Routine;
    // The reference belongs to target's waiters; the state is in no pass list until target ends.
    state->Retain();
    target->waiters.push_back(state);
}

bool RoutineScheduler::Ready(RoutineState* state) {
    using Wait = RoutineState::Wait;
    if (state->wait == Wait::Ready) {
        return true;
    }
    // A wait begun in frame 10 is not ready before frame 11, so a loop on NextFrame runs once a
    // frame.
    if (_frame <= state->frame) {
        return false;
    }
    switch (state->wait) {
        case Wait::Frame:
            return true;
        case Wait::Seconds:
            return _time + kTimeSlack >= state->wakeTime;
        case Wait::RealSeconds:
            return _unscaledTime + kTimeSlack >= state->wakeTime;
        case Wait::Until:
            try {
                return !state->predicate || (*state->predicate)();
            } catch (const std::exception& e) {
                Console::LogError(Format("WaitUntil condition failed: {0}", e.what()));
                End(state, false);
                return false;
            } catch (...) {
                Console::LogError("WaitUntil condition failed");
                End(state, false);
                return false;
            }
        default:
            return false;
    }
}

void RoutineScheduler::RunUpdateWaits() {
    // The buffers are kept between frames so that a pass allocates nothing.
    std::swap(_pass, _update);
    _update.clear();
    // Holds copies left by the last pass's swap, whose references moved on with _update.
    _waiting.clear();
    for (RoutineState* state : _pass) {
        // ended is asked again after Ready, because a condition may throw or stop its own routine.
        // An entry still waiting keeps its reference and moves to _waiting.
        if (!state->ended && !Ready(state) && !state->ended) {
            _waiting.push_back(state);
            continue;
        }
        if (!state->ended) {
            Resume(state);
        }
        state->Release();
    }
    _pass.clear();
    // Routines that suspended during this pass wait behind the older ones.
    if (!_waiting.empty()) {
        _waiting.insert(_waiting.end(), _update.begin(), _update.end());
        std::swap(_update, _waiting);
    }
}

// Being in the list is the whole condition, so there is no Ready test: with three fixed steps in a
// frame, a routine looping on NextFixedStep runs three times.
void RoutineScheduler::RunAll(std::vector<RoutineState*>& list) {
    // Those that wait again during the pass go to the (emptied) list.
    std::swap(_batch, list);
    list.clear();
    for (RoutineState* state : _batch) {
        if (!state->ended) {
            Resume(state);
        }
        state->Release();
    }
    _batch.clear();
}

void RoutineScheduler::RunFixedStepWaits() {
    RunAll(_fixed);
}
void RoutineScheduler::RunEndOfFrameWaits() {
    RunAll(_endOfFrame);
}

}  // namespace orv::engine
