#include "core/waits/OrvCo.h"

#include "core/app/OrvScheduler.h"

namespace orv {

using engine::Routine;

void OrvCo::WaitForTime(float seconds, Callback callback, const std::string& name) {
    Start(TimeWait(seconds, std::move(callback), name), name);
}

void OrvCo::WaitForFrame(int frames, Callback callback, const std::string& name) {
    Start(FrameWait(frames, std::move(callback), name), name);
}

void OrvCo::WaitForEndOfFrame(Callback callback, const std::string& name) {
    Start(EndOfFrameWait(std::move(callback), name), name);
}

void OrvCo::WaitForFixedUpdate(Callback callback, const std::string& name) {
    Start(FixedUpdateWait(std::move(callback), name), name);
}

void OrvCo::Start(Routine routine, const std::string& name) {
    OrvScheduler* scheduler = OrvScheduler::Instance;
    if (!scheduler) {
        return;
    }
    if (!name.empty()) {
        StopWait(name);
    }
    // The first step runs inside StartRoutine and may already have fired (and
    // its callback may have started a new wait under the same name), so only
    // a routine still waiting is recorded.
    engine::RoutineHandle handle = scheduler->StartRoutine(std::move(routine));
    if (!name.empty() && handle.Running()) {
        _pending[name] = handle;
    }
}

void OrvCo::Fire(const std::string& name, const Callback& callback) {
    // The name goes first so that the callback can wait under it again.
    if (!name.empty()) {
        _pending.erase(name);
    }
    if (callback) {
        callback();
    }
}

Routine OrvCo::TimeWait(float seconds, Callback callback, std::string name) {
    co_await engine::WaitSeconds{seconds};
    Fire(name, callback);
}

Routine OrvCo::FrameWait(int frames, Callback callback, std::string name) {
    while (frames > 0) {
        --frames;
        co_await engine::NextFrame{};
    }
    Fire(name, callback);
}

Routine OrvCo::EndOfFrameWait(Callback callback, std::string name) {
    co_await engine::EndOfFrame{};
    Fire(name, callback);
}

Routine OrvCo::FixedUpdateWait(Callback callback, std::string name) {
    co_await engine::NextFixedStep{};
    Fire(name, callback);
}

void OrvCo::StopWait(const std::string& name) {
    OrvScheduler* scheduler = OrvScheduler::Instance;
    if (!scheduler || name.empty()) {
        return;
    }
    auto it = _pending.find(name);
    if (it == _pending.end()) {
        return;
    }
    engine::RoutineHandle handle = it->second;
    _pending.erase(it);
    scheduler->StopRoutine(handle);
}

bool OrvCo::IsWaitCoroutine(const std::string& name) {
    return _pending.count(name) != 0;
}

void OrvCo::Reset() {
    _pending.clear();
}

}  // namespace orv
