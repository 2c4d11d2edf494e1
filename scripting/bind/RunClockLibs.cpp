/*
 * Puts scripts on the run clock by swapping functions in the os table and seeding math.random, and
 * leaves the state alone outside a deterministic run. The new time and date keep the function they
 * replace as upvalue 1. They still leave conversion and formatting to it, supplying only the
 * current time themselves.
 */
#include "scripting/bind/RunClockLibs.h"

#include <chrono>

#include "engine/RunClock.h"
#include "engine/Time.h"

namespace orv::bind {

namespace {

using engine::RunClock;

lua_Number RunSeconds() {
    return static_cast<lua_Number>(
        std::chrono::floor<std::chrono::seconds>(RunClock::Now()).time_since_epoch().count());
}

// os.time(): the run clock; os.time(t) converts a date as before.
int Time(lua_State* L) {
    if (!lua_isnoneornil(L, 1)) {
        lua_pushvalue(L, lua_upvalueindex(1));
        // The original goes below the arguments, where lua_call expects it; the count then leaves
        // it out.
        lua_insert(L, 1);
        lua_call(L, lua_gettop(L) - 1, 1);
        return 1;
    }
    lua_pushnumber(L, RunSeconds());
    return 1;
}

int Clock(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(engine::Time::unscaledTime));
    return 1;
}

// os.date(format): the run clock's date unless a time is given.
int Date(lua_State* L) {
    const int given = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    if (given >= 1) {
        lua_pushvalue(L, 1);
    } else {
        lua_pushliteral(L, "%c");
    }
    if (given >= 2 && !lua_isnil(L, 2)) {
        lua_pushvalue(L, 2);
    } else {
        // A time is passed even when the script gave none, or the original would read the real
        // clock.
        lua_pushnumber(L, RunSeconds());
    }
    lua_call(L, 2, 1);
    return 1;
}

void Replace(lua_State* L, const char* name, lua_CFunction function) {
    lua_getfield(L, -1, name);
    // Takes the old function off the stack as the upvalue, leaving the library table below the new
    // closure.
    lua_pushcclosure(L, function, 1);
    lua_setfield(L, -2, name);
}

}  // namespace

void UseRunClock(lua_State* L) {
    if (!RunClock::Deterministic()) {
        return;
    }
    lua_getglobal(L, "os");
    Replace(L, "time", Time);
    Replace(L, "date", Date);
    lua_pushcfunction(L, Clock);
    lua_setfield(L, -2, "clock");
    lua_pop(L, 1);
    lua_getglobal(L, "math");
    lua_getfield(L, -1, "randomseed");
    lua_pushnumber(L, RunClock::kRandomSeed);
    lua_call(L, 1, 0);
    lua_pop(L, 1);
}

}  // namespace orv::bind
