#pragma once
// A pbc environment: the registered files' types, the last error, and the
// encode buffers handed to scripts as pointers (the only pointers taken
// back as message data).

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <lua.hpp>

#include "scripting/modules/pb/Schema.h"

namespace orv::pbc {

inline constexpr const char* kEnvMeta = "protobuf.c.env";
inline constexpr const char* kReadMeta = "protobuf.c.rmessage";
inline constexpr const char* kWriteMeta = "protobuf.c.wmessage";
inline constexpr const char* kGuardMeta = "protobuf.c.gc";

struct Env {
    pb::Schema schema;
    std::set<std::string> files;
    std::string lastError;
    // Encode buffers alive: start -> length.
    std::map<const char*, std::size_t> buffers;

    Env();
    // Registers a FileDescriptorSet the pbc way; false with lastError set.
    bool Register(std::string_view set);
    const pb::Type* Find(std::string_view name) const { return schema.Find(name); }
};

struct EnvBox {
    std::shared_ptr<Env> env;
};

std::shared_ptr<Env>& CheckEnv(lua_State* L, int idx);
// Message bytes at idx: a string, or a pointer from _wmessage_buffer with
// its length at idx + 1.
std::string_view CheckData(lua_State* L, Env& env, int idx);

// The type code pbc gives a field (1..11, +128 when repeated).
int TypeCode(const pb::Field& field);
// "pkg.Msg" for ".pkg.Msg".
inline std::string_view PlainName(const std::string& name) {
    return std::string_view(name).substr(name.empty() || name[0] != '.' ? 0 : 1);
}

// The declared default of an integer-like field (enum: its number).
int64_t IntegerDefault(const pb::Field& field);
double RealDefault(const pb::Field& field);
// The enum value name a field defaults to ("" when there is none).
std::string EnumDefault(const pb::Field& field);

extern const luaL_Reg kReadFunctions[];
extern const luaL_Reg kWriteFunctions[];
int Decode(lua_State* L);
// Not in the module table; the pattern functions use them.
int ReadRawBytes(lua_State* L);   // (m, key, i) -> the record's bytes, "" when absent
int WriteRawBytes(lua_State* L);  // (m, key, bytes): an encoded sub-message as is
void RegisterPatterns(lua_State* L);
// A new wmessage / rmessage of the type (the rmessage: nil when the bytes
// are malformed).
void PushNewWMessage(lua_State* L, const std::shared_ptr<Env>& env, const pb::Type& type);
void PushNewRMessage(lua_State* L, const std::shared_ptr<Env>& env, const pb::Type& type,
                     std::string_view bytes);
// The function of that name in a registration list.
lua_CFunction Function(const luaL_Reg* list, const char* name);

}  // namespace orv::pbc
