#pragma once
// The per-Lua-state side of "pb": the type schema, the options, and the
// script tables (defaults, hooks) kept in the state userdata's environment.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <lua.hpp>

#include "scripting/modules/pb/Schema.h"

namespace orv::pb {

inline constexpr const char* kStateMeta = "pb.State";
inline constexpr const char* kBufferMeta = "pb.Buffer";
inline constexpr const char* kSliceMeta = "pb.Slice";
inline constexpr int kMaxDepth = 100;

enum class Int64Mode { Number, String, HexString };
enum class DefaultMode { Auto, None, Copy, Metatable };

struct Options {
    bool enumAsValue = false;
    Int64Mode int64 = Int64Mode::Number;
    bool encodeOrder = false;
    bool encodeDefaults = false;
    DefaultMode defaults = DefaultMode::Auto;
    bool defaultArray = false;
    bool defaultMessage = false;
    bool hooks = false;
    bool encodeHooks = false;
};

struct State {
    Schema schema;
    Options options;
    // Encodes and decodes under way; the schema must not change under them
    // (a hook could try).
    int busy = 0;
};

// Marks the state busy for a scope (lua_error unwinds C++ frames on the
// platforms LuaJIT builds for here, so the count always comes back).
struct BusyScope {
    explicit BusyScope(State& s) : state(s) { ++state.busy; }
    ~BusyScope() { --state.busy; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    State& state;
};

// The current state, created on first use; its userdata is left at the
// stack index returned (its environment holds "defaults", "hooks" and
// "enchooks" tables).
State& CurrentState(lua_State* L, int* index);
// Raises when a hook tries to change the schema during an encode or decode.
void CheckIdle(lua_State* L, const State& state);

// A defined type named by the argument at idx; raises the script-facing
// error when unknown.
const Type& CheckType(lua_State* L, State& state, int idx);

// Bytes of a string, pb.Buffer or pb.Slice at idx; false for other values.
bool ToBytes(lua_State* L, int idx, std::string_view& out);
std::string_view CheckBytes(lua_State* L, int idx);

// A pb.Slice userdata: a window over a Lua string kept in its environment,
// with the enclosing windows it was entered from.
struct Slice {
    std::string_view rest;  // from the read position to the window's end
    std::string_view window;
    std::vector<std::pair<std::string_view, std::string_view>> outer;  // (window, rest)
};

// Pushes a file's bytes (stdin's for a null name) and returns 1, or pushes
// nil, "<name>: <reason>", errno and returns 3.
int ReadWholeFile(lua_State* L, const char* name);

// Reads an integer the way scripts write them: a number (truncated), or a
// string "#-0x1F", "123", ... Returns false for a string that is not one.
bool ToInteger(lua_State* L, int idx, int64_t& out);
// Pushes a 64-bit value under the int64 mode.
void PushInt64(lua_State* L, const Options& options, uint64_t raw, bool isSigned);
// Pushes a value of a scalar field type read from the wire.
void PushScalar(lua_State* L, const Options& options, int type, uint64_t raw);

// Encodes the table at idx as the type, appending to out.
void Encode(lua_State* L, State& state, int envIdx, const Type& type, int idx, std::string& out);
// Decodes bytes as the type into the table at tableIdx.
void Decode(lua_State* L, State& state, int envIdx, const Type& type, std::string_view bytes,
            int tableIdx);
// A new table for a decoded message, filled as the default options say.
void PushMessageTable(lua_State* L, State& state, int envIdx, const Type& type);
// pb.defaults(type): pushes the type's (cached) defaults table.
void PushDefaults(lua_State* L, State& state, int envIdx, const Type& type);

// Replaces the value on top with hook(value) when the type has a hook in
// the environment's table ("hooks" or "enchooks") and it returns non-nil.
void ApplyHook(lua_State* L, int envIdx, const char* table, const Type& type);

// Writes one scalar value (no tag) of the field type; raises on a bad value.
void EncodeScalarValue(lua_State* L, int type, int idx, std::string& out, const char* what);

}  // namespace orv::pb
