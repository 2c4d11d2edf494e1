#pragma once
// The player's side of routines: which routine waits for what, and resuming
// them in the frame's phases. Behaviours and the awaitables use it; other code
// goes through Behaviour::StartRoutine and the awaitables in Routine.h.

#include <coroutine>
#include <functional>
#include <vector>

#include "engine/scene/Routine.h"

namespace orv::engine {

class Behaviour;
class RoutineScheduler;

// One started routine. Reference counted (main thread only): the host holds
// one reference while the routine runs, each wait list and each handle one.
struct RoutineState {
    enum class Wait {
        None,
        Frame,
        Seconds,
        RealSeconds,
        Until,
        EndOfFrame,
        FixedStep,
        Routine,
        Ready
    };

    RoutineScheduler* scheduler = nullptr;
    Behaviour* host = nullptr;
    Routine::Handle top;
    // The innermost routine frame, resumed next.
    std::coroutine_handle<> current;
    Wait wait = Wait::None;
    int frame = 0;
    double wakeTime = 0.0;
    const std::function<bool()>* predicate = nullptr;
    // Routines awaiting this one's end.
    std::vector<RoutineState*> waiters;
    int refs = 0;
    bool running = false;
    bool stopRequested = false;
    bool ended = false;

    void Retain() { ++refs; }
    void Release() {
        if (--refs == 0) {
            delete this;
        }
    }
};

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    RoutineHandle Start(Behaviour* host, Routine::Handle top);
    // Destroys the routine's frame now, or at its next await when it is the
    // one running.
    void Stop(RoutineState* state);

    // The frame clock the waits compare with (set by the player).
    void SetClock(int frame, double time, double unscaledTime) {
        _frame = frame;
        _time = time;
        _unscaledTime = unscaledTime;
    }

    // Called by the awaitables when a routine suspends.
    void Suspend(RoutineState* state, std::coroutine_handle<> current, RoutineState::Wait wait,
                 double seconds = 0.0, const std::function<bool()>* predicate = nullptr);
    void AwaitEnd(RoutineState* state, std::coroutine_handle<> current, RoutineState* target);

    // The player's phases.
    void RunUpdateWaits();
    void RunFixedStepWaits();
    void RunEndOfFrameWaits();

    std::size_t WaitingCount() const { return _update.size() + _fixed.size() + _endOfFrame.size(); }

private:
    void Resume(RoutineState* state);
    void End(RoutineState* state, bool finished);
    bool Ready(RoutineState* state);
    void RunAll(std::vector<RoutineState*>& list);

    std::vector<RoutineState*> _update;
    std::vector<RoutineState*> _pass;
    std::vector<RoutineState*> _waiting;
    std::vector<RoutineState*> _batch;
    std::vector<RoutineState*> _fixed;
    std::vector<RoutineState*> _endOfFrame;
    int _frame = 0;
    double _time = 0.0;
    double _unscaledTime = 0.0;
};

}  // namespace orv::engine
