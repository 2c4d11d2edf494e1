#pragma once
// Script handlers kept in framework slots (std::function) as a named
// callable type, so that reading the slot back gives the script's function.

#include "scripting/bind/LuaRef.h"

namespace orv {

// The script function held in the slot, or an empty one when the slot holds
// something else (a C++ handler) or nothing.
template <class Callback, class Slot>
bind::LuaFunction HeldFunction(const Slot& slot) {
    const Callback* held = slot.template target<Callback>();
    return held ? held->function : bind::LuaFunction();
}

}  // namespace orv
