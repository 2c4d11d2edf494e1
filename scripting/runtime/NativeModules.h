#pragma once
// The native Lua modules every game state opens. Debian's lua-cjson, LPeg
// and LuaSocket are linked in; "pb", "sproto.core", "protobuf.c" and
// "lsqlite3" are our own (scripting/modules/). A module without an open
// function in the table is skipped without a word.

#include <span>

#include "scripting/bind/Lua.h"

namespace orv {

struct NativeModule {
    const char* name;
    lua_CFunction open;  // null when the module is not part of this build
};

// The modules whose open functions run first, in their fixed order.
std::span<const NativeModule> OpenedNativeModules();

// Calls each present module's open function in the state, protected (an
// error goes to the state's error sink), and records what it returns in
// package.loaded unless the module did. Leaves the stack as it was.
void OpenNativeModules(lua_State* L);
// package.loaded["cjson"] and package.loaded["cjson.safe"].
void RegisterJsonModules(lua_State* L);
// package.preload["socket.core"] and package.preload["mime.core"].
void RegisterSocketPreloads(lua_State* L);

}  // namespace orv
