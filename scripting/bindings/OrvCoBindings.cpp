// Named waits from the scripts: each wait takes a script function, called at
// most once (and not at all once its state is gone), then released.

#include <memory>
#include <optional>
#include <string>

#include "core/waits/OrvCo.h"
#include "scripting/bind/LuaRef.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

namespace {

// Turns a script function into a callback that runs it at most once, however often the callback or
// a copy of it is invoked.
OrvCo::Callback CallOnce(const bind::LuaFunction& function) {
    // Shared, because a callback may be copied: all copies see the same reference, so once one has
    // run the others find it empty.
    auto held = std::make_shared<bind::LuaFunction>(function);
    return [held] {
        // False after the first run, and also when the Lua state is gone; the callback then does
        // nothing.
        if (held->Valid()) {
            // Taken out before the call, so a script that triggers this callback again from inside
            // the function finds nothing to run. The local also releases the reference when the
            // scope ends, even if the call throws.
            bind::LuaFunction once = std::move(*held);
            // Makes the shared reference plainly empty, whatever the move left in it.
            held->Reset();
            once.Call();
        }
    };
}

}  // namespace

void BindOrvCo(bind::Registry& registry) {
    using Name = std::optional<std::string>;
    // The function comes after the amount in WaitForTime and WaitForFrame, and first in the other
    // two waits, which have no amount. The name is last and may be left out. StopWait and
    // IsWaitCoroutine find a wait by name alone, so a script that wants to cancel a wait has to
    // name it.
    registry.StaticClass("OrvCo", "Named waits: run a function later.")
        .Static(
            "WaitForTime",
            [](float seconds, const bind::LuaFunction& f, const Name& name) {
                OrvCo::WaitForTime(seconds, CallOnce(f), name.value_or(""));
            },
            "Calls the function after a time in game seconds.")
        .Static(
            "WaitForFrame",
            [](int frames, const bind::LuaFunction& f, const Name& name) {
                OrvCo::WaitForFrame(frames, CallOnce(f), name.value_or(""));
            },
            "Calls the function during the n-th frame from now.")
        .Static(
            "WaitForEndOfFrame",
            [](const bind::LuaFunction& f, const Name& name) {
                OrvCo::WaitForEndOfFrame(CallOnce(f), name.value_or(""));
            },
            "Calls the function at the end of this frame.")
        .Static(
            "WaitForFixedUpdate",
            [](const bind::LuaFunction& f, const Name& name) {
                OrvCo::WaitForFixedUpdate(CallOnce(f), name.value_or(""));
            },
            "Calls the function at the next physics step.")
        .Static(
            "StopWait", [](const std::string& name) { OrvCo::StopWait(name); },
            "Cancels the pending wait of that name.")
        .Static(
            "IsWaitCoroutine", [](const std::string& name) { return OrvCo::IsWaitCoroutine(name); },
            "Whether a wait of that name is pending.");
}

}  // namespace orv
