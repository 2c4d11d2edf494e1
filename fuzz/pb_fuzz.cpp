// Feeds arbitrary bytes to the protobuf readers scripts reach: pb.decode
// (as descriptor.proto's FileDescriptorSet, a rich schema), pb.load, and
// protobuf.c's _decode and _env_register. A Lua error is the expected
// outcome for bad bytes; anything the sanitizers catch is a fault.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include <lua.hpp>

#include "scripting/modules/pb/Pb.h"
#include "scripting/modules/protobuf_c/ProtobufC.h"

namespace {

constexpr const char* kHarness = R"lua(
local pb, schema = ...
assert(pb.load(schema))
local c = require "protobuf.c"
local env = c._env_new()
local function sub(name, bytes)
    local t = {}
    c._decode(env, sub, t, name, bytes)
    return t
end
return function(bytes)
    pcall(pb.decode, "google.protobuf.FileDescriptorSet", bytes)
    pcall(c._decode, env, sub, {}, "google.protobuf.FileDescriptorSet", bytes)
    local state = pb.state(nil)
    pcall(pb.load, bytes)
    pcall(c._env_register, c._env_new(), bytes)
    pb.state(state)
end
)lua";

lua_State* Setup() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_pushcfunction(L, luaopen_protobuf_c);
    lua_call(L, 0, 0);
    if (luaL_loadstring(L, kHarness) != 0) {
        __builtin_trap();
    }
    lua_pushcfunction(L, luaopen_pb);
    lua_call(L, 0, 1);
    google::protobuf::FileDescriptorSet set;
    google::protobuf::FileDescriptorProto::descriptor()->file()->CopyTo(set.add_file());
    std::string bytes = set.SerializeAsString();
    lua_pushlstring(L, bytes.data(), bytes.size());
    lua_call(L, 2, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, "fuzz");
    return L;
}

}  // namespace

// LuaJIT keeps its heap in memory of its own, which the leak checker does
// not scan, so every C++ object a live userdata owns would look leaked.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static lua_State* L = Setup();
    lua_getfield(L, LUA_REGISTRYINDEX, "fuzz");
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    if (lua_pcall(L, 1, 0, 0) != 0) {
        lua_pop(L, 1);
    }
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}
