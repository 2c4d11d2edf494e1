/*
 * Opens the native modules in a Lua state and makes them reachable through require. There are
 * three routes: the table's modules are opened at once and recorded in package.loaded, the JSON
 * pair is opened and stored there directly, and the socket pair is only placed in package.preload
 * for require to open on demand. Each route restores the stack height it started with.
 */
#include "scripting/runtime/NativeModules.h"

#include <array>

#include "scripting/bind/StateCore.h"
#include "scripting/modules/lsqlite3/Lsqlite3.h"
#include "scripting/modules/pb/Pb.h"
#include "scripting/modules/protobuf_c/ProtobufC.h"
#include "scripting/modules/sproto/Sproto.h"

extern "C" {
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_lpeg(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
}

namespace orv {

namespace {

// The size is part of the type, so it must grow with the list. A size larger than the list would
// leave entries with a null open function, which OpenNativeModules skips.
constexpr std::array<NativeModule, 6> kOpened = {{
    {"pb", luaopen_pb},
    {"sproto.core", luaopen_sproto_core},
    {"protobuf.c", luaopen_protobuf_c},
    {"lpeg", luaopen_lpeg},
    {"socket.core", luaopen_socket_core},
    {"lsqlite3", luaopen_lsqlite3},
}};

// package[field], pushed; nil when the package library is missing.
void PushPackageField(lua_State* L, const char* field) {
    lua_pushliteral(L, "package");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_type(L, -1) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_pushnil(L);
        return;
    }
    lua_getfield(L, -1, field);
    lua_remove(L, -2);
}

// package.loaded[name] = the value on top (popped), unless the module put
// itself there already: require finds modules that return a fresh table.
void SetLoadedIfMissing(lua_State* L, const char* name) {
    PushPackageField(L, "loaded");
    // The module's value lies just below the loaded table. A nil result is not recorded, as
    // assigning nil would add no entry.
    if (lua_type(L, -1) == LUA_TTABLE && !lua_isnil(L, -2)) {
        lua_getfield(L, -1, name);
        bool missing = lua_isnil(L, -1);
        lua_pop(L, 1);
        if (missing) {
            lua_pushvalue(L, -2);
            lua_setfield(L, -2, name);
        }
    }
    lua_pop(L, 2);
}

}  // namespace

std::span<const NativeModule> OpenedNativeModules() {
    return kOpened;
}

void OpenNativeModules(lua_State* L) {
    int top = lua_gettop(L);
    for (const NativeModule& module : kOpened) {
        if (!module.open) {
            continue;
        }
        lua_pushcfunction(L, module.open);
        // The module name is the single argument, just as require passes it to a loader.
        lua_pushstring(L, module.name);
        if (bind::ProtectedCall(L, 1, 1)) {
            SetLoadedIfMissing(L, module.name);
        }
        lua_settop(L, top);
    }
    lua_settop(L, top);
}

void RegisterJsonModules(lua_State* L) {
    int top = lua_gettop(L);
    PushPackageField(L, "loaded");
    if (lua_type(L, -1) == LUA_TTABLE) {
        lua_pushcfunction(L, luaopen_cjson);
        if (bind::ProtectedCall(L, 0, 1)) {
            // Unlike SetLoadedIfMissing, this replaces an entry that is already there.
            lua_setfield(L, -2, "cjson");
        }
        lua_pushcfunction(L, luaopen_cjson_safe);
        if (bind::ProtectedCall(L, 0, 1)) {
            lua_setfield(L, -2, "cjson.safe");
        }
    }
    lua_settop(L, top);
}

void RegisterSocketPreloads(lua_State* L) {
    int top = lua_gettop(L);
    PushPackageField(L, "preload");
    if (lua_type(L, -1) == LUA_TTABLE) {
        // The function is stored without being called. "socket.core" is also in kOpened, and once
        // package.loaded holds it, require returns that value and does not consult this entry;
        // "mime.core" is registered only here.
        lua_pushcfunction(L, luaopen_socket_core);
        lua_setfield(L, -2, "socket.core");
        lua_pushcfunction(L, luaopen_mime_core);
        lua_setfield(L, -2, "mime.core");
    }
    lua_settop(L, top);
}

}  // namespace orv
