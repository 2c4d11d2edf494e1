// Patterns: a fixed list of a message's fields packed from and unpacked to
// plain values, built on the wmessage writers and rmessage readers.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <vector>

#include "scripting/modules/protobuf_c/Env.h"

namespace orv::pbc {

namespace {

constexpr const char* kPatternMeta = "protobuf.c.pattern";

// A compiled pattern, living in Lua userdata. Holding env keeps the schema that type and fields
// were looked up in alive, even after the script has dropped the environment.
struct Pattern {
    std::shared_ptr<Env> env;
    const pb::Type* type = nullptr;
    std::vector<const pb::Field*> fields;  // in the order the pattern lists them
};

// Maps the type code to the letter that WriteOne and ReadOne switch on: bool has code 3 and gives
// 'b', a repeated bool has 131, which masks to 3 and gives 'B'. '?' has no upper case, so it marks
// an unsupported type either way.
char Letter(const pb::Field& field) {
    static const char kLetters[] = "?irbismxpsdu";
    int code = TypeCode(field) & 127;
    char c = code > 0 && code < 12 ? kLetters[code] : '?';
    return field.Repeated() ? static_cast<char>(std::toupper(c)) : c;
}

Pattern& CheckPattern(lua_State* L, int idx) {
    auto* pattern = static_cast<Pattern*>(luaL_checkudata(L, idx, kPatternMeta));
    if (!pattern->env) {
        luaL_argerror(L, idx, "pattern already freed");
    }
    return *pattern;
}

int PatternGc(lua_State* L) {
    auto* pattern = static_cast<Pattern*>(luaL_checkudata(L, 1, kPatternMeta));
    // The emptied env is the mark CheckPattern tests for. The field list is emptied here as well,
    // since Lua frees the memory without running a destructor.
    pattern->env.reset();
    pattern->fields.clear();
    pattern->fields.shrink_to_fit();
    return 0;
}

// _pattern_new(env, type, "@name %d other %s ...")
int PatternNew(lua_State* L) {
    std::shared_ptr<Env>& env = CheckEnv(L, 1);
    const char* typeName = luaL_checkstring(L, 2);
    const char* format = luaL_checkstring(L, 3);
    const pb::Type* type = env->Find(typeName);
    // Built as a local first; the userdata is made only when all fields resolve, so a failed
    // pattern leaves no half-built object for the collector.
    auto pattern = Pattern{env, type, {}};
    std::istringstream words(format[0] == '@' ? format + 1 : format);
    std::string name, cformat;
    bool ok = type != nullptr && !type->isEnum;
    // Words are taken in pairs. The second word, such as %d, is consumed but has no effect, as the
    // field's own type decides how it is converted.
    while (ok && words >> name >> cformat) {
        const pb::Field* field = type->Find(std::string_view(name));
        ok = field != nullptr && Letter(*field) != '?';
        if (ok) {
            pattern.fields.push_back(field);
        }
    }
    if (!ok) {
        return luaL_error(L, "create patten %s (%s) failed", typeName, format);
    }
    new (lua_newuserdata(L, sizeof(Pattern))) Pattern(std::move(pattern));
    luaL_getmetatable(L, kPatternMeta);
    lua_setmetatable(L, -2);
    return 1;
}

// Sums a size per letter: "iSr" gives 4 + 64 + 8 = 76. Upper case, the mark of a repeated field,
// is tested first, and characters outside the known letters add nothing.
int PatternSize(lua_State* L) {
    const char* format = luaL_checkstring(L, 1);
    lua_Integer size = 0;
    for (const char* c = format; *c != '\0'; ++c) {
        if (std::isupper(static_cast<unsigned char>(*c))) {
            size += 64;
        } else if (std::strchr("bip", *c) != nullptr) {
            size += 4;
        } else if (std::strchr("rxud", *c) != nullptr) {
            size += 8;
        } else if (std::strchr("sm", *c) != nullptr) {
            size += 16;
        }
    }
    lua_pushinteger(L, size);
    return 1;
}

// Calls fn(m, name, value at valueIdx).
void Write(lua_State* L, lua_CFunction fn, int m, const pb::Field& field, int valueIdx) {
    // valueIdx has to be an absolute index: three values are pushed before it is copied, so a
    // negative index would by then point at something else.
    lua_pushcfunction(L, fn);
    lua_pushvalue(L, m);
    lua_pushstring(L, field.name.c_str());
    lua_pushvalue(L, valueIdx);
    lua_call(L, 3, 0);
}

// Writes one element, choosing the writer by lower-cased letter, so a repeated field takes the
// same path once per element. The stack is left as it was.
void WriteOne(lua_State* L, int m, const pb::Field& field, int valueIdx) {
    switch (std::tolower(Letter(field))) {
        case 'i':
            Write(L, Function(kWriteFunctions, "_wmessage_integer"), m, field, valueIdx);
            break;
        case 'b':
            // Lua truth applies: only nil and false become 0, so the number 0 is written as 1.
            lua_pushinteger(L, lua_toboolean(L, valueIdx) ? 1 : 0);
            Write(L, Function(kWriteFunctions, "_wmessage_integer"), m, field, lua_gettop(L));
            lua_pop(L, 1);
            break;
        case 'r':
            Write(L, Function(kWriteFunctions, "_wmessage_real"), m, field, valueIdx);
            break;
        case 's':
            Write(L, Function(kWriteFunctions, "_wmessage_string"), m, field, valueIdx);
            break;
        case 'm':
            // A message as its encoded bytes, or a {bytes, length} pair.
            if (lua_istable(L, valueIdx)) {
                // Only the bytes are taken from the pair. The string already knows its length, so
                // the second element is not read.
                lua_rawgeti(L, valueIdx, 1);
                Write(L, WriteRawBytes, m, field, lua_gettop(L));
                lua_pop(L, 1);
            } else {
                Write(L, WriteRawBytes, m, field, valueIdx);
            }
            break;
        case 'x':
            Write(L, Function(kWriteFunctions, "_wmessage_int64"), m, field, valueIdx);
            break;
        case 'p':
            Write(L, Function(kWriteFunctions, "_wmessage_int32"), m, field, valueIdx);
            break;
        case 'd':
            Write(L, Function(kWriteFunctions, "_wmessage_int52"), m, field, valueIdx);
            break;
        // This is the letter 'u'; PatternNew has refused fields whose letter is '?'.
        default:
            Write(L, Function(kWriteFunctions, "_wmessage_uint52"), m, field, valueIdx);
    }
}

// _pattern_pack(pat, fmt, size, values...) -> bytes, fields by number.
int PatternPack(lua_State* L) {
    // The values start at stack index 4, one per field in the order the pattern lists them. The
    // format and size arguments at 2 and 3 are not used.
    Pattern& pattern = CheckPattern(L, 1);
    constexpr int kFirst = 4;
    // Sorts positions rather than the fields, so each field can still find its argument. If the
    // pattern lists numbers 3 and 1, order becomes {1, 0}: the argument at index 5 is written
    // first, then the one at 4.
    std::vector<std::size_t> order(pattern.fields.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return pattern.fields[a]->number < pattern.fields[b]->number;
    });
    // Taken before the message is pushed. With three fields but two values, top is 5 and the
    // message lands at index 6; comparing with the old top keeps it from being read as the third
    // value.
    int top = lua_gettop(L);
    PushNewWMessage(L, pattern.env, *pattern.type);
    int m = lua_gettop(L);
    for (std::size_t i : order) {
        int value = kFirst + static_cast<int>(i);
        // A missing or nil value leaves the field out of the message, unlike an explicit 0 or "".
        if (value > top || lua_isnil(L, value)) {
            continue;
        }
        const pb::Field& field = *pattern.fields[i];
        if (!field.Repeated()) {
            WriteOne(L, m, field, value);
            continue;
        }
        luaL_checktype(L, value, LUA_TTABLE);
        for (int n = 1;; ++n) {
            lua_rawgeti(L, value, n);
            // The list ends at its first nil, so later elements are not written. An empty table
            // writes nothing.
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            WriteOne(L, m, field, lua_gettop(L));
            lua_pop(L, 1);
        }
    }
    lua_pushcfunction(L, Function(kWriteFunctions, "_wmessage_buffer_string"));
    lua_pushvalue(L, m);
    lua_call(L, 1, 1);
    return 1;
}

// Calls fn(m, name, index) and leaves its result.
void Read(lua_State* L, lua_CFunction fn, int m, const pb::Field& field, int index) {
    // lua_call asks for exactly one result, so the stack grows by one whatever fn returns.
    lua_pushcfunction(L, fn);
    lua_pushvalue(L, m);
    lua_pushstring(L, field.name.c_str());
    lua_pushinteger(L, index);
    lua_call(L, 3, 1);
}

// Pushes exactly one value for the element at index, the mirror of WriteOne. For an absent field
// the readers supply the default.
void ReadOne(lua_State* L, int m, const pb::Field& field, int index) {
    switch (std::tolower(Letter(field))) {
        case 'i':
            Read(L, Function(kReadFunctions, "_rmessage_integer"), m, field, index);
            break;
        case 'b':
            Read(L, Function(kReadFunctions, "_rmessage_integer"), m, field, index);
            // The number is replaced by a real boolean, since 0 counts as true in Lua.
            lua_pushboolean(L, lua_tonumber(L, -1) != 0);
            lua_remove(L, -2);
            break;
        case 'r':
            Read(L, Function(kReadFunctions, "_rmessage_real"), m, field, index);
            break;
        case 's':
            Read(L, Function(kReadFunctions, "_rmessage_string"), m, field, index);
            break;
        case 'm':
            // The sub-message as {bytes, length}, which decode accepts.
            Read(L, ReadRawBytes, m, field, index);
            // At this point the bytes lie below the new table, which is why index -2 serves both
            // as the first element and for the length. The final remove leaves just the table.
            lua_createtable(L, 2, 0);
            lua_pushvalue(L, -2);
            lua_rawseti(L, -2, 1);
            lua_pushinteger(L, static_cast<lua_Integer>(lua_objlen(L, -2)));
            lua_rawseti(L, -2, 2);
            lua_remove(L, -2);
            break;
        case 'x':
            Read(L, Function(kReadFunctions, "_rmessage_int64"), m, field, index);
            break;
        case 'p':
            Read(L, Function(kReadFunctions, "_rmessage_int32"), m, field, index);
            break;
        case 'd':
            Read(L, Function(kReadFunctions, "_rmessage_int52"), m, field, index);
            break;
        default:
            Read(L, Function(kReadFunctions, "_rmessage_uint52"), m, field, index);
    }
}

// _pattern_unpack(pat, fmt, size, data [, len]) -> one value per field.
int PatternUnpack(lua_State* L) {
    Pattern& pattern = CheckPattern(L, 1);
    std::string_view bytes = CheckData(L, *pattern.env, 4);
    PushNewRMessage(L, pattern.env, *pattern.type, bytes);
    // Malformed bytes give no results at all, rather than a partly filled list.
    if (lua_isnil(L, -1)) {
        return 0;
    }
    int m = lua_gettop(L);
    // Every field leaves a value on the stack, so a long pattern can exceed the slots Lua
    // guarantees; the 4 extra are working room.
    luaL_checkstack(L, static_cast<int>(pattern.fields.size()) + 4, "too many fields");
    for (const pb::Field* field : pattern.fields) {
        if (!field->Repeated()) {
            ReadOne(L, m, *field, 0);
            continue;
        }
        // The element count comes from the parsed message, so packed and unpacked elements are
        // counted alike.
        lua_pushcfunction(L, Function(kReadFunctions, "_rmessage_size"));
        lua_pushvalue(L, m);
        lua_pushstring(L, field->name.c_str());
        lua_call(L, 2, 1);
        auto n = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
        lua_createtable(L, n, 0);
        for (int i = 0; i < n; ++i) {
            ReadOne(L, m, *field, i);
            // Wire positions count from 0 and Lua lists from 1. An absent repeated field yields an
            // empty table, not nil.
            lua_rawseti(L, -2, i + 1);
        }
    }
    // The values already lie on top of the stack in pattern order, so returning their number is
    // enough.
    return static_cast<int>(pattern.fields.size());
}

}  // namespace

// A linear search by exact name up to the null entry. The result is nullptr for an unknown name,
// so the names passed here must match the lists letter for letter.
lua_CFunction Function(const luaL_Reg* list, const char* name) {
    for (; list->name != nullptr; ++list) {
        if (std::strcmp(list->name, name) == 0) {
            return list->func;
        }
    }
    return nullptr;
}

void RegisterPatterns(lua_State* L) {
    luaL_newmetatable(L, kPatternMeta);
    lua_pushcfunction(L, PatternGc);
    lua_setfield(L, -2, "__gc");
    // The metatable must be popped first: the registration below adds to whatever table is then on
    // top, which has to be the module.
    lua_pop(L, 1);
    const luaL_Reg functions[] = {
        {"_pattern_new", PatternNew},
        {"_pattern_size", PatternSize},
        {"_pattern_pack", PatternPack},
        {"_pattern_unpack", PatternUnpack},
        {nullptr, nullptr},
    };
    luaL_register(L, nullptr, functions);
}

}  // namespace orv::pbc
