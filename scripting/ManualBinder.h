#pragma once
// The last binding step of every state: the scripts' own module table.

#include "scripting/bind/LuaState.h"

namespace orv {

class ManualBinder {
public:
    // Creates the empty global module table "orv" (kept when it exists).
    static void Register(bind::LuaState& state);
};

}  // namespace orv
