#include "scripting/bind/ScriptInterrupt.h"

#include <atomic>

#include "scripting/bind/StateCore.h"

namespace orv::bind {

namespace {

// Instructions between two looks of the hook: rare enough to cost nothing
// measurable, often enough to stop a loop within a millisecond.
constexpr int kHookCount = 1000;

// Marks the watched slot while Arm is using the state. Arm runs on the main
// thread, in a signal handler that may interrupt Watch itself: the slot is
// never held across a point where the other could wait for it.
lua_State* const kBusy = reinterpret_cast<lua_State*>(alignof(lua_State*));

std::atomic<lua_State*>& Watched() {
    static std::atomic<lua_State*> watched{nullptr};
    return watched;
}

}  // namespace

std::chrono::milliseconds ScriptInterrupt::_grace{500};
unsigned long ScriptInterrupt::_seenCall = 0;
std::chrono::steady_clock::time_point ScriptInterrupt::_seenSince;

void ScriptInterrupt::Watch(StateCore& core) {
    luaJIT_setmode(core.L(), 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    Replace(nullptr, core.L());
    _seenCall = 0;
}

void ScriptInterrupt::Unwatch(StateCore& core) {
    Replace(core.L(), nullptr);
}

void ScriptInterrupt::Replace(lua_State* expected, lua_State* next) {
    lua_State* current = Watched().load();
    for (;;) {
        if (current == kBusy) {
            current = Watched().load();
        } else if (expected && current != expected) {
            return;
        } else if (Watched().compare_exchange_weak(current, next)) {
            return;
        }
    }
}

void ScriptInterrupt::Arm() {
    lua_State* L = Watched().exchange(kBusy);
    if (L == kBusy) {
        return;  // a nested request; the one it interrupted arms the hook
    }
    if (L) {
        // The standalone interpreter does the same from its SIGINT handler.
        lua_sethook(L, Hook, LUA_MASKCOUNT, kHookCount);
    }
    Watched().store(L);
}

void ScriptInterrupt::Hook(lua_State* L, lua_Debug*) {
    StateCore* core = StateCore::From(L);
    if (!core || core->Reporting()) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (core->OutermostCalls() != _seenCall) {
        _seenCall = core->OutermostCalls();
        _seenSince = now;
        return;
    }
    if (now - _seenSince >= _grace) {
        // Level 0: in a hook that is the running function, where the
        // message should point.
        luaL_where(L, 0);
        lua_pushliteral(L, "script interrupted: the application is quitting");
        lua_concat(L, 2);
        lua_error(L);
    }
}

}  // namespace orv::bind
