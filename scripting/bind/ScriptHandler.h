#pragma once
// Script functions kept in framework handler slots (std::function<void(...)>)
// as a named callable type, so that reading the slot back from a script gives
// the script's function again.
//
//   self.onAppPause = bind::ToSlot<NotifyCallback>(function);
//   return bind::HeldFunction(self.onAppPause);

#include <functional>
#include <type_traits>

#include "scripting/bind/LuaRef.h"

namespace orv::bind {

template <class... A>
struct ScriptHandler {
    LuaFunction function;
    void operator()(const A&... args) const { function.Call(args...); }
};

template <class Slot>
struct SlotHandler;
template <class... A>
struct SlotHandler<std::function<void(A...)>> {
    using Type = ScriptHandler<std::decay_t<A>...>;
};

// The slot calling the function; an empty slot for an empty function.
template <class Slot>
Slot ToSlot(const LuaFunction& function) {
    return function.Valid() ? Slot(typename SlotHandler<Slot>::Type{function}) : Slot();
}

// The script function in the slot, or an empty one when the slot holds a C++
// handler or nothing.
template <class Slot>
LuaFunction HeldFunction(const Slot& slot) {
    const auto* held = slot.template target<typename SlotHandler<Slot>::Type>();
    return held ? held->function : LuaFunction();
}

}  // namespace orv::bind
