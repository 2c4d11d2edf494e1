#pragma once
// "pb": protobuf messages as Lua tables, over schemas scripts load as
// serialized FileDescriptorSets. Its submodules "pb.slice", "pb.buffer",
// "pb.conv" and "pb.io" are preloaded when "pb" opens.

#include <lua.hpp>

extern "C" {
int luaopen_pb(lua_State* L);
int luaopen_pb_slice(lua_State* L);
int luaopen_pb_buffer(lua_State* L);
int luaopen_pb_conv(lua_State* L);
int luaopen_pb_io(lua_State* L);
}

namespace orv::pb {

// pb.tohex / pb.fromhex / pb.result / pb.typefmt.
int ToHex(lua_State* L);
int FromHex(lua_State* L);
int Result(lua_State* L);
int TypeFmt(lua_State* L);
// package.preload entries for the submodules.
void RegisterSubmodules(lua_State* L);

}  // namespace orv::pb
