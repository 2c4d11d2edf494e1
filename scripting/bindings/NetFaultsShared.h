/*
 * Converts NetFaults to and from Lua tables, with JSON as the step between. Push turns the fields
 * of ToJson into table entries; Get gathers a table into a JSON object and lets NetFaults::Parse
 * decide on it. Key names and limits therefore stay with NetFaults and are not repeated here.
 */
#pragma once
// Network fault settings as scripts write them: a table with the keys of
// config.json's "net_faults" ({latency_ms = 200, split_max_bytes = 7}),
// checked as strictly as the file.

#include <nlohmann/json.hpp>

#include "engine/net/NetFaults.h"
#include "scripting/bind/Stack.h"

template <>
struct orv::bind::Stack<orv::engine::NetFaults> {
    static void Push(lua_State* L, const orv::engine::NetFaults& faults) {
        const auto fields = nlohmann::json::parse(faults.ToJson());
        lua_createtable(L, 0, static_cast<int>(fields.size()));
        for (const auto& [key, value] : fields.items()) {
            // Every field has to be numeric, as get<double> throws on text.
            lua_pushnumber(L, value.get<double>());
            // The number is on top and the table just below it, at -2; setfield pops the number,
            // which leaves the table on top for the next field.
            lua_setfield(L, -2, key.c_str());
        }
    }
    static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TTABLE; }
    static orv::engine::NetFaults Get(lua_State* L, int index) {
        // The loop pushes keys and values, which would make a relative index such as -1 point at
        // something else.
        index = AbsIndex(L, index);
        if (lua_type(L, index) != LUA_TTABLE) {
            ThrowArgError(L, index, "a table of network faults");
        }
        nlohmann::json fields = nlohmann::json::object();
        lua_pushnil(L);
        while (lua_next(L, index) != 0) {
            // Checked before lua_tostring, which turns a number key into a string in place and
            // would confuse lua_next.
            if (lua_type(L, -2) != LUA_TSTRING) {
                // Drops key and value, so the stack is as it was before the throw.
                lua_pop(L, 2);
                throw ArgError(index, "a table of network faults", "a key that is not a string");
            }
            const std::string key = lua_tostring(L, -2);
            // A value that is not a number, the string "200" included, becomes -1 and so fails the
            // range test below.
            const double number = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : -1.0;
            // Removes only the value; lua_next needs the key to go on.
            lua_pop(L, 1);
            // Integers only; anything else is refused by Parse below.
            if (number >= 0 && number <= 9.2e18 &&
                number == static_cast<double>(static_cast<std::int64_t>(number))) {
                // 200 survives the round trip through int64 and is stored; 7.5 becomes 7, differs
                // and is refused. The upper bound is tested before the cast and lies below the
                // int64 maximum, so the cast cannot overflow.
                fields[key] = static_cast<std::int64_t>(number);
            } else {
                // Text under the same key, so the entry still reaches Parse instead of being
                // dropped unnoticed.
                fields[key] = "not a non-negative integer";
            }
        }
        orv::engine::NetFaults faults;
        std::string error;
        if (!orv::engine::NetFaults::Parse(fields.dump(), faults, error)) {
            throw ArgError(index, "a table of network faults", error);
        }
        return faults;
    }
    static std::string LuaName() { return "table"; }
};
