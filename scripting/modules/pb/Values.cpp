// Integers, bytes and type names as scripts pass them to "pb".

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "scripting/modules/pb/State.h"
#include "scripting/modules/pb/Wire.h"

namespace orv::pb {

bool ToBytes(lua_State* L, int idx, std::string_view& out) {
    // The type is tested first because lua_tolstring would turn a number into a string in place.
    // The view borrows the value's memory, so it must not outlive the value or a change to the
    // buffer.
    if (lua_type(L, idx) == LUA_TSTRING) {
        std::size_t length = 0;
        const char* data = lua_tolstring(L, idx, &length);
        out = std::string_view(data, length);
        return true;
    }
    if (void* buffer = luaL_testudata(L, idx, kBufferMeta)) {
        out = *static_cast<std::string*>(buffer);
        return true;
    }
    if (void* slice = luaL_testudata(L, idx, kSliceMeta)) {
        out = static_cast<Slice*>(slice)->rest;
        return true;
    }
    return false;
}

std::string_view CheckBytes(lua_State* L, int idx) {
    std::string_view out;
    if (!ToBytes(L, idx, out)) {
        // Raises and does not return, so the view below has been filled by ToBytes.
        luaL_typerror(L, idx, "string/buffer/slice");
    }
    return out;
}

int ReadWholeFile(lua_State* L, const char* name) {
    FILE* file = name != nullptr ? std::fopen(name, "rb") : stdin;
    if (file == nullptr) {
        // Saved at once, as the Lua calls below may change errno.
        int error = errno;
        lua_pushnil(L);
        lua_pushfstring(L, "%s: %s", name, std::strerror(error));
        lua_pushinteger(L, error);
        return 3;
    }
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    char chunk[4096];
    std::size_t n;
    // The buffer may keep pieces on the Lua stack, so nothing else should be pushed until
    // luaL_pushresult.
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        luaL_addlstring(&buffer, chunk, n);
    }
    if (file != stdin) {
        std::fclose(file);
    }
    luaL_pushresult(&buffer);
    return 1;
}

namespace {

// Accepts signs and "#" in any mix before the digits, then decimal or 0x hex up to the end. Empty
// text or a stray character fails, and a value beyond 64 bits wraps.
bool ParseInteger(const char* s, std::size_t length, int64_t& out) {
    const char* end = s + length;
    bool negative = false;
    while (s < end && (*s == '#' || *s == '+' || *s == '-')) {
        // Each minus flips the sign, so "--5" reads as 5.
        negative ^= *s == '-';
        ++s;
    }
    if (s == end) {
        return false;
    }
    uint64_t v = 0;
    // Needs at least one digit after the prefix; a bare "0x" falls to the decimal branch and fails
    // at the x.
    if (end - s > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s += 2;
        for (; s < end; ++s) {
            int digit = *s >= '0' && *s <= '9'   ? *s - '0'
                        : *s >= 'a' && *s <= 'f' ? *s - 'a' + 10
                        : *s >= 'A' && *s <= 'F' ? *s - 'A' + 10
                                                 : -1;
            if (digit < 0) {
                return false;
            }
            v = v * 16 + static_cast<uint64_t>(digit);
        }
    } else {
        for (; s < end; ++s) {
            if (*s < '0' || *s > '9') {
                return false;
            }
            v = v * 10 + static_cast<uint64_t>(*s - '0');
        }
    }
    // Negating as unsigned avoids signed overflow: "-1" becomes 2^64 - 1, which casts to -1.
    out = static_cast<int64_t>(negative ? 0 - v : v);
    return true;
}

}  // namespace

bool ToInteger(lua_State* L, int idx, int64_t& out) {
    switch (lua_type(L, idx)) {
        case LUA_TNUMBER: {
            double n = lua_tonumber(L, idx);
            // Written as a negated range so that NaN fails too. The upper bound, 2^63, is excluded
            // because int64_t can't hold it, and casting it would be undefined.
            if (!(n >= -9223372036854775808.0 && n < 9223372036854775808.0)) {
                luaL_error(L, "number has no integer representation");
            }
            out = static_cast<int64_t>(n);
            return true;
        }
        case LUA_TSTRING: {
            std::size_t length = 0;
            const char* s = lua_tolstring(L, idx, &length);
            return ParseInteger(s, length, out);
        }
        default:
            return false;
    }
}

void PushInt64(lua_State* L, const Options& options, uint64_t raw, bool isSigned) {
    auto value = static_cast<int64_t>(raw);
    // Small values are pushed as numbers in each mode. For signed fields that means -2^31 up to
    // 2^32 - 1.
    bool small = isSigned ? value >= INT32_MIN && value <= static_cast<int64_t>(UINT32_MAX)
                          : raw <= UINT32_MAX;
    if (options.int64 == Int64Mode::Number || small) {
        lua_pushnumber(L,
                       isSigned || small ? static_cast<double>(value) : static_cast<double>(value));
        return;
    }
    char text[40];
    bool negative = isSigned && value < 0;
    // Unsigned negation also works for the lowest int64_t, whose magnitude is 2^63. For example,
    // -5000000000 is written "#-5000000000", or "#-0x12A05F200" in hex mode, and ParseInteger
    // reads both back.
    uint64_t magnitude = negative ? 0 - raw : raw;
    int n = options.int64 == Int64Mode::HexString
                ? std::snprintf(text, sizeof text, "#%s0x%" PRIX64, negative ? "-" : "", magnitude)
                : std::snprintf(text, sizeof text, "#%s%" PRIu64, negative ? "-" : "", magnitude);
    lua_pushlstring(L, text, static_cast<std::size_t>(n));
}

// Takes the raw wire bits and pushes exactly one value, nil for types that are not scalars.
void PushScalar(lua_State* L, const Options& options, int type, uint64_t raw) {
    switch (type) {
        case kInt32:
        case kSfixed32:
        case kEnum:
            // A negative int32 travels as a 64-bit varint, and the cast recovers it from the low
            // 32 bits.
            lua_pushnumber(L, static_cast<int32_t>(raw));
            break;
        case kUint32:
        case kFixed32:
            lua_pushnumber(L, static_cast<uint32_t>(raw));
            break;
        case kSint32:
            // Only the low 32 bits take part in the zigzag decoding: raw 3 gives -2.
            lua_pushnumber(L, static_cast<int32_t>(UnZigZag(raw & 0xFFFFFFFFu)));
            break;
        case kInt64:
        case kSfixed64:
            PushInt64(L, options, raw, true);
            break;
        case kSint64:
            PushInt64(L, options, static_cast<uint64_t>(UnZigZag(raw)), true);
            break;
        case kUint64:
        case kFixed64:
            PushInt64(L, options, raw, false);
            break;
        case kBool:
            lua_pushboolean(L, raw != 0);
            break;
        case kFloat: {
            auto bits = static_cast<uint32_t>(raw);
            float f;
            // Copies the bit pattern; a cast would convert the integer's value instead.
            std::memcpy(&f, &bits, 4);
            lua_pushnumber(L, f);
            break;
        }
        case kDouble: {
            double d;
            std::memcpy(&d, &raw, 8);
            lua_pushnumber(L, d);
            break;
        }
        default:
            lua_pushnil(L);
    }
}

const Type& CheckType(lua_State* L, State& state, int idx) {
    std::size_t length = 0;
    const char* name = luaL_checklstring(L, idx, &length);
    const Type* type = state.schema.Find(std::string_view(name, length));
    if (type == nullptr) {
        // Raises, so the dereference below is reached only with a defined type.
        luaL_error(L, "type '%s' does not exists", name);
    }
    return *type;
}

}  // namespace orv::pb
