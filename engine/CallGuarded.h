#pragma once
// Runs one engine callback; an exception escaping it is logged to the console
// and the frame goes on, as for any other faulty component.

#include <exception>

#include "engine/Console.h"
#include "engine/DispatchScope.h"
#include "engine/Format.h"
#include "engine/Object.h"

namespace orv::engine {

// Inlined: the per-frame lists call it once per receiver.
template <class F>
[[gnu::always_inline]] inline void CallGuarded(const Object& target, const char* callback,
                                               F&& call) {
    DispatchScope dispatch;
    try {
        call();
    } catch (const std::exception& e) {
        Console::LogError(Format("{0} of {1} failed: {2}", callback, target.Name(), e.what()));
    } catch (...) {
        Console::LogError(Format("{0} of {1} failed", callback, target.Name()));
    }
}

}  // namespace orv::engine
