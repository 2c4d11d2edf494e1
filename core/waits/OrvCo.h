#pragma once
// Named waits: run a callback after a time, a number of frames, at the end of
// the frame or at the next fixed step. Starting a wait under a name that is
// pending cancels the pending one. Every wait is a routine on the scheduler
// component, so resetting the scheduler stops them all. Main thread only.

#include <functional>
#include <string>
#include <unordered_map>

#include "engine/scene/Routine.h"

namespace orv {

class OrvCo {
public:
    using Callback = std::function<void()>;

    // Scaled game time; a wait of 0 or less fires no earlier than next frame.
    static void WaitForTime(float seconds, Callback callback, const std::string& name = {});
    // A count of n fires during the n-th frame from now; 0 or less fires at
    // once, inside this call.
    static void WaitForFrame(int frames, Callback callback, const std::string& name = {});
    // After everything of the current frame has been drawn.
    static void WaitForEndOfFrame(Callback callback, const std::string& name = {});
    static void WaitForFixedUpdate(Callback callback, const std::string& name = {});

    static void StopWait(const std::string& name);
    static bool IsWaitCoroutine(const std::string& name);
    // Forgets every name; the scheduler's reset has stopped the routines.
    static void Reset();

private:
    static void Start(engine::Routine routine, const std::string& name);
    static void Fire(const std::string& name, const Callback& callback);

    static engine::Routine TimeWait(float seconds, Callback callback, std::string name);
    static engine::Routine FrameWait(int frames, Callback callback, std::string name);
    static engine::Routine EndOfFrameWait(Callback callback, std::string name);
    static engine::Routine FixedUpdateWait(Callback callback, std::string name);

    static inline std::unordered_map<std::string, engine::RoutineHandle> _pending;
};

}  // namespace orv
