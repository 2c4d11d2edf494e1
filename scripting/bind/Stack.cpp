/*
 * Names Lua values for error messages, throws the argument errors that carry those names, and
 * gives value-type tables the metatable registered for their type.
 */
#include "scripting/bind/Stack.h"

#include <cstdio>

#include "scripting/bind/BindInternal.h"
#include "scripting/bind/ObjectStack.h"
#include "scripting/bind/Registry.h"
#include "scripting/bind/SharedStack.h"
#include "scripting/bind/ValueType.h"

namespace orv::bind {

std::string TypeNameAt(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TNONE) {
        return "no value";
    }
    if (ObjectBox* box = ToBox(L, index)) {
        return BoxClassName(*box);
    }
    if (SharedBox* box = ToSharedBox(L, index)) {
        return box->cls ? box->cls->name : "userdata";
    }
    return lua_typename(L, lua_type(L, index));
}

void ThrowArgError(lua_State* L, int index, std::string expected) {
    // The actual type is looked up here, while the argument is still on the stack, giving messages
    // such as "number expected, got nil".
    throw ArgError(index, std::move(expected), TypeNameAt(L, index));
}

void ApplyValueMetatable(lua_State* L, const char* typeName) {
    // Runs on every push of a value type: no heap allocation for the key.
    char key[96];
    std::snprintf(key, sizeof key, "orv.value.%s", typeName);
    lua_getfield(L, LUA_REGISTRYINDEX, key);
    if (lua_type(L, -1) == LUA_TTABLE) {
        // Pops the metatable, so either branch leaves the value on top; a type with none
        // registered stays a plain table.
        lua_setmetatable(L, -2);
    } else {
        lua_pop(L, 1);
    }
}

}  // namespace orv::bind
