// pb.buffer, pb.slice, pb.conv, pb.io and the byte helpers of pb itself.

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "scripting/modules/pb/Pb.h"
#include "scripting/modules/pb/State.h"
#include "scripting/modules/pb/Wire.h"

namespace orv::pb {

namespace {

// The [i, j] range of bytes (1-based, negative from the end), as string.sub.
std::string_view Range(lua_State* L, std::string_view bytes, int iIdx) {
    // The size is made signed so that negative indexes resolve by plain arithmetic. For 5 bytes, i
    // = -3 and j = -1 become 3 and 5, which gives substr(2, 3), the last three bytes.
    auto size = static_cast<lua_Integer>(bytes.size());
    lua_Integer i = luaL_optinteger(L, iIdx, 1);
    lua_Integer j = luaL_optinteger(L, iIdx + 1, size);
    if (i < 0) {
        i = size + i + 1;
    }
    if (j < 0) {
        j = size + j + 1;
    }
    // Ends outside the data are clamped, not rejected: with 5 bytes, i = -9 first becomes -3 and
    // then 1, and j = 9 becomes 5.
    i = i < 1 ? 1 : i;
    j = j > size ? size : j;
    // Covers empty input as well, where i is 1 and j is 0. Past this check 1 <= i <= j <= size
    // holds, so substr can't throw.
    if (i > j) {
        return {};
    }
    return bytes.substr(static_cast<std::size_t>(i - 1), static_cast<std::size_t>(j - i + 1));
}

// Leaves one string on the stack: two upper-case digits per byte with one space between bytes, so
// 0x0A 0xFF becomes "0A FF".
void PushHex(lua_State* L, std::string_view bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            out.push_back(' ');
        }
        // char may be signed, and without the cast a byte such as 0xFF would turn into a negative
        // index into kDigits.
        auto byte = static_cast<uint8_t>(bytes[i]);
        out.push_back(kDigits[byte >> 4]);
        out.push_back(kDigits[byte & 15]);
    }
    lua_pushlstring(L, out.data(), out.size());
}

// Pairs up hex digits of either case in the order they come and skips all other characters, so it
// reads back what PushHex writes: "0A ff" gives the bytes 0x0A 0xFF. A last digit without a
// partner is dropped.
std::string Unhex(std::string_view hex) {
    std::string out;
    // The pending high digit, or -1 when the next digit starts a new byte. Skipped characters
    // don't reset it, so "0 A" is still one byte.
    int half = -1;
    for (char c : hex) {
        int v = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (v < 0) {
            continue;
        }
        if (half < 0) {
            half = v;
        } else {
            out.push_back(static_cast<char>(half * 16 + v));
            half = -1;
        }
    }
    return out;
}

// The field type a pack/unpack format letter stands for; 0 for none.
int FormatType(char c) {
    // Some letters share a type: 'v' and 'U', 'd' and 'x', 'q' and 'X'. 's' and 'c' are absent
    // because PackFormat and SliceUnpack handle them before looking here. TypeFmt has its own
    // table, in which 'v' stands for kEnum instead.
    static const struct {
        char letter;
        int type;
    } kLetters[] = {{'v', kUint64}, {'d', kFixed32}, {'q', kFixed64},  {'b', kBool},
                    {'f', kFloat},  {'F', kDouble},  {'i', kInt32},    {'j', kSint32},
                    {'u', kUint32}, {'x', kFixed32}, {'y', kSfixed32}, {'I', kInt64},
                    {'J', kSint64}, {'U', kUint64},  {'X', kFixed64},  {'Y', kSfixed64}};
    for (const auto& l : kLetters) {
        if (l.letter == c) {
            return l.type;
        }
    }
    return 0;
}

}  // namespace

// Writes values by a format string (letters as the module documents them);
// returns the next argument index.
int PackFormat(lua_State* L, std::string& out, const char* fmt, int arg);

namespace {

// Text for an error message: the value itself if it is a string or number, otherwise the name of
// its Lua type. lua_tostring turns a number into a string in its stack slot, so call this only
// when about to raise an error.
const char* TypeName(lua_State* L, int idx) {
    return lua_isstring(L, idx) ? lua_tostring(L, idx) : luaL_typename(L, idx);
}

}  // namespace

// Walks the format once. Spaces and parentheses use no argument; every other accepted letter takes
// the one at arg and moves on. Output goes straight into out, so an error part-way leaves the
// values already written there.
int PackFormat(lua_State* L, std::string& out, const char* fmt, int arg) {
    // What BeginRecord returned for each '(' not yet closed, innermost last, so that each ')' ends
    // the latest record.
    std::vector<std::size_t> open;
    for (const char* f = fmt; *f != '\0'; ++f) {
        char c = *f;
        if (c == ' ') {
            continue;
        }
        if (c == '(') {
            open.push_back(BeginRecord(out));
            continue;
        }
        if (c == ')') {
            if (open.empty()) {
                luaL_error(L, "unbalanced ')' in format");
            }
            EndRecord(out, open.back());
            open.pop_back();
            continue;
        }
        if (c == 'c' || c == 's') {
            std::string_view bytes;
            if (!ToBytes(L, arg, bytes)) {
                luaL_error(L, "string expected at argument %d, got %s", arg, luaL_typename(L, arg));
            }
            ++arg;
            // 's' goes through PutBytes, while 'c' appends the bytes as they are, with nothing
            // added around them.
            if (c == 's') {
                PutBytes(out, bytes);
            } else {
                out.append(bytes);
            }
            continue;
        }
        int type = FormatType(c);
        if (type == 0) {
            luaL_error(L, "invalid formater: '%c'", c);
        }
        // This conversion only checks the argument, so that a bad one gets the integer format
        // error; v is dropped and EncodeScalarValue reads the argument again. Bool, float and
        // double are left out because their values need not be integers.
        if (type != kBool && type != kFloat && type != kDouble) {
            int64_t v = 0;
            if (!ToInteger(L, arg, v)) {
                luaL_error(L, "integer format error: '%s'", TypeName(L, arg));
            }
        }
        EncodeScalarValue(L, type, arg, out, "?");
        ++arg;
    }
    // Records still open at the end of the format are closed here, innermost first, so "(v" writes
    // the same as "(v)".
    while (!open.empty()) {
        EndRecord(out, open.back());
        open.pop_back();
    }
    return arg;
}

namespace {

// luaL_checkudata raises a Lua error for a value of another type, so callers get a usable
// reference or don't continue. The string lives inside the userdata, so the reference holds only
// while that userdata is reachable, here through its stack slot.
std::string& CheckBuffer(lua_State* L, int idx) {
    return *static_cast<std::string*>(luaL_checkudata(L, idx, kBufferMeta));
}

// Appends every argument from index from up to the stack top, so nothing else may have been pushed
// before the call.
void AppendAll(lua_State* L, std::string& buffer, int from) {
    for (int i = from; i <= lua_gettop(L); ++i) {
        buffer.append(CheckBytes(L, i));
    }
}

int BufferNew(lua_State* L) {
    // pb.buffer(...) calls this with the module table first.
    int first = lua_istable(L, 1) ? 2 : 1;
    // The string is built in place in memory owned by Lua. The metatable goes on before any
    // argument is read, so that later calls can recognise the userdata by kBufferMeta.
    auto* buffer = new (lua_newuserdata(L, sizeof(std::string))) std::string();
    luaL_getmetatable(L, kBufferMeta);
    lua_setmetatable(L, -2);
    int self = lua_gettop(L);
    // AppendAll doesn't fit here: the new userdata is already on top of the stack and would be
    // taken for an argument. The loop stops just below it.
    for (int i = first; i < self; ++i) {
        buffer->append(CheckBytes(L, i));
    }
    return 1;
}

// Replaces the contents with the remaining arguments, or leaves the buffer empty if there are
// none. Cutting the stack to index 1 returns the buffer itself, so calls can be chained; pack and
// fromhex do the same.
int BufferReset(lua_State* L) {
    std::string& buffer = CheckBuffer(L, 1);
    buffer.clear();
    AppendAll(L, buffer, 2);
    lua_settop(L, 1);
    return 1;
}

// Adds to what the buffer already holds. The format is argument 2 and its values start at argument
// 3.
int BufferPack(lua_State* L) {
    std::string& buffer = CheckBuffer(L, 1);
    PackFormat(L, buffer, luaL_checkstring(L, 2), 3);
    lua_settop(L, 1);
    return 1;
}

// Copies the chosen byte range into a Lua string and leaves the buffer unchanged. Without
// arguments 2 and 3 the range is the whole buffer.
int BufferResult(lua_State* L) {
    std::string_view bytes = Range(L, CheckBuffer(L, 1), 2);
    lua_pushlstring(L, bytes.data(), bytes.size());
    return 1;
}

int BufferToHex(lua_State* L) {
    PushHex(L, Range(L, CheckBuffer(L, 1), 2));
    return 1;
}

int BufferFromHex(lua_State* L) {
    std::string& buffer = CheckBuffer(L, 1);
    // The range in arguments 3 and 4 counts characters of the hex text, not decoded bytes.
    // Decoding gives a separate string first, and that is appended to the present contents.
    buffer.append(Unhex(Range(L, CheckBytes(L, 2), 3)));
    lua_settop(L, 1);
    return 1;
}

// Serves both as the delete method and as __gc, so it can run twice on one buffer and has to leave
// a valid string behind each time.
int BufferDelete(lua_State* L) {
    std::string& buffer = CheckBuffer(L, 1);
    // Emptied, not destroyed: the userdata stays usable until collected.
    std::string().swap(buffer);
    return 0;
}

int BufferLen(lua_State* L) {
    lua_pushinteger(L, static_cast<lua_Integer>(CheckBuffer(L, 1).size()));
    return 1;
}

int BufferToString(lua_State* L) {
    lua_pushfstring(L, "pb.Buffer: %p", lua_touserdata(L, 1));
    return 1;
}

// Raises a Lua error unless the value at idx carries the slice metatable.
Slice& CheckSlice(lua_State* L, int idx) {
    return *static_cast<Slice*>(luaL_checkudata(L, idx, kSliceMeta));
}

// Points the slice at data[i..j] and keeps the data alive.
void ResetSlice(lua_State* L, Slice& slice, int self, int dataIdx) {
    // Saved levels refer to the old data, so they go first; otherwise leave could step back into
    // it. With nil data the slice simply stays empty.
    slice.outer.clear();
    slice.window = slice.rest = {};
    if (lua_isnoneornil(L, dataIdx)) {
        return;
    }
    std::string_view bytes = Range(L, CheckBytes(L, dataIdx), dataIdx + 1);
    // The views hold no reference that Lua can see, so the data value goes into a table set as the
    // userdata's environment, which the collector does follow. This also replaces the reference to
    // the former data. The views are set only afterwards, so an error before that point leaves the
    // slice empty.
    lua_createtable(L, 1, 0);
    lua_pushvalue(L, dataIdx);
    lua_rawseti(L, -2, 1);
    lua_setfenv(L, self);
    slice.window = slice.rest = bytes;
}

int SliceNew(lua_State* L) {
    int first = lua_istable(L, 1) ? 2 : 1;
    // Pads missing arguments with nil, so that the userdata lands above the three slots. Without
    // this, a call with data alone would put the userdata where Range looks for i.
    lua_settop(L, first + 2);  // data, i, j
    auto* slice = new (lua_newuserdata(L, sizeof(Slice))) Slice();
    luaL_getmetatable(L, kSliceMeta);
    lua_setmetatable(L, -2);
    int self = lua_gettop(L);
    // New userdata starts out with the environment of the running C function. A table of its own
    // keeps the slice apart from that even when no data is given.
    lua_newtable(L);
    lua_setfenv(L, self);
    ResetSlice(L, *slice, self, first);
    lua_settop(L, self);
    return 1;
}

int SliceReset(lua_State* L) {
    // Fixes the layout as slice, data, i, j; missing ones become nil, and a reset without data
    // empties the slice.
    lua_settop(L, 4);
    ResetSlice(L, CheckSlice(L, 1), 1, 2);
    lua_settop(L, 1);
    return 1;
}

// The 1-based place of the next unread byte within the current window. With 3 of 5 bytes read it
// is 4, and at the end it is the window size plus 1. It relies on rest being a tail of window.
std::size_t Position(const Slice& slice) {
    return static_cast<std::size_t>(slice.rest.data() - slice.window.data()) + 1;
}

int SliceLevel(lua_State* L) {
    Slice& slice = CheckSlice(L, 1);
    // Without an argument the result is the nesting level, which is 1 when nothing has been
    // entered.
    if (lua_isnoneornil(L, 2)) {
        lua_pushinteger(L, static_cast<lua_Integer>(slice.outer.size()) + 1);
        return 1;
    }
    lua_pushinteger(L, static_cast<lua_Integer>(Position(slice)));
    lua_pushinteger(L, 1);
    lua_pushinteger(L, static_cast<lua_Integer>(slice.window.size()));
    return 3;
}

// Narrows the slice to an inner window and saves the outer one for leave. Without arguments the
// inner window is the length-prefixed record at the read position; with i and j it is that range
// of the current window.
int SliceEnter(lua_State* L) {
    Slice& slice = CheckSlice(L, 1);
    // Checked before anything changes, so a refused enter leaves the slice as it was.
    if (slice.outer.size() >= kMaxDepth) {
        return luaL_error(L, "too many levels");
    }
    std::string_view inner;
    Reader r(slice.rest);
    if (lua_isnoneornil(L, 2)) {
        if (!r.Bytes(inner)) {
            return luaL_error(L, "bytes wireformat expected at offset %d",
                              static_cast<int>(Position(slice)));
        }
        // The position saved is the one after the record, so leave continues behind it. If rest is
        // 03 'a' 'b' 'c' 08, the reader moves 4 bytes, inner is "abc" and after starts at 08.
        std::string_view after = slice.rest.substr(static_cast<std::size_t>(r.p - r.begin));
        slice.outer.emplace_back(slice.window, after);
    } else {
        // The range counts from the start of the window, not from the read position. No bytes are
        // consumed: leave comes back to the same rest.
        inner = Range(L, slice.window, 2);
        slice.outer.emplace_back(slice.window, slice.rest);
    }
    slice.window = slice.rest = inner;
    lua_settop(L, 1);
    return 1;
}

int SliceLeave(lua_State* L) {
    Slice& slice = CheckSlice(L, 1);
    lua_Integer n = luaL_optinteger(L, 2, 1);
    // Stops at the outermost level however large n is, and does nothing for n below 1. The results
    // are the slice and the level reached, so leaving two levels from level 3 gives 1.
    for (; n > 0 && !slice.outer.empty(); --n) {
        slice.window = slice.outer.back().first;
        slice.rest = slice.outer.back().second;
        slice.outer.pop_back();
    }
    lua_settop(L, 1);
    lua_pushinteger(L, static_cast<lua_Integer>(slice.outer.size()) + 1);
    return 2;
}

// Reads values by a format string; nil for a value that is not there.
int SliceUnpack(lua_State* L) {
    Slice& slice = CheckSlice(L, 1);
    const char* fmt = luaL_checkstring(L, 2);
    int arg = 3;
    int pushed = 0;
    Options options;
    // 64-bit values follow this fixed mode and not the options of the current State.
    options.int64 = Int64Mode::String;
    for (const char* f = fmt; *f != '\0'; ++f) {
        // Each letter pushes at most one lasting value, but the format can be of any length, so
        // room is requested on every round.
        luaL_checkstack(L, 2, "too many results");
        // A fresh reader per letter: slice.rest moves only after a successful read. It is stored
        // in the slice, so the next unpack call continues from there.
        Reader r(slice.rest);
        char c = *f;
        bool ok = true;
        switch (c) {
            case '@':
                lua_pushinteger(L, static_cast<lua_Integer>(Position(slice)));
                break;
            case '*':
            case '+': {
                lua_Integer to = luaL_checkinteger(L, arg++);
                // '*' takes an absolute 1-based position and '+' one relative to the current
                // position: at position 3, '+' with 2 gives 5, which leaves the first 4 bytes of
                // the window behind. Both can also move backwards.
                if (c == '+') {
                    to += static_cast<lua_Integer>(Position(slice));
                }
                to = to < 1 ? 1 : to;
                // A target past the end gives an empty rest; without the limit substr would throw.
                auto at =
                    std::min<std::size_t>(static_cast<std::size_t>(to - 1), slice.window.size());
                slice.rest = slice.window.substr(at);
                // Goes on to the next letter directly, because a move gives no result and must not
                // be counted in pushed.
                continue;
            }
            case 's': {
                std::string_view bytes;
                ok = r.Bytes(bytes);
                if (ok) {
                    lua_pushlstring(L, bytes.data(), bytes.size());
                }
                break;
            }
            case 'c': {
                lua_Integer count = luaL_checkinteger(L, arg++);
                // A negative count, or one above the bytes left, gives nil instead of a shorter
                // string.
                ok = count >= 0 && static_cast<std::size_t>(count) <= r.Left();
                if (ok) {
                    lua_pushlstring(L, reinterpret_cast<const char*>(r.p),
                                    static_cast<std::size_t>(count));
                    r.p += count;
                }
                break;
            }
            default: {
                int type = FormatType(c);
                if (type == 0) {
                    return luaL_error(L, "invalid formater: '%c'", c);
                }
                uint64_t v = 0;
                uint32_t u = 0;
                int wire = WireOf(type);
                // The wire type decides which reader call runs. 32-bit values arrive in u and the
                // others in v, and PushScalar then turns the raw bits into a value of the field
                // type.
                ok = wire == kWireVarint  ? r.Varint(v)
                     : wire == kWire32Bit ? r.Fixed32(u)
                                          : r.Fixed64(v);
                if (ok) {
                    PushScalar(L, options, type, wire == kWire32Bit ? u : v);
                }
            }
        }
        // A failed read still takes up one result, so results stay in line with the format
        // letters. rest has not moved, so the next letter tries the same bytes again.
        if (!ok) {
            lua_pushnil(L);
        } else if (c != '@') {
            slice.rest = slice.rest.substr(static_cast<std::size_t>(r.p - r.begin));
        }
        ++pushed;
    }
    return pushed;
}

// Range here applies to the unread bytes, so index 1 is the next byte to be read, not the start of
// the window. tohex works the same way, and __len counts the same bytes.
int SliceResult(lua_State* L) {
    std::string_view bytes = Range(L, CheckSlice(L, 1).rest, 2);
    lua_pushlstring(L, bytes.data(), bytes.size());
    return 1;
}

int SliceToHex(lua_State* L) {
    PushHex(L, Range(L, CheckSlice(L, 1).rest, 2));
    return 1;
}

// Both the delete method and __gc, so it must be repeatable. The slice ends up empty but can be
// filled again with reset.
int SliceDelete(lua_State* L) {
    Slice& slice = CheckSlice(L, 1);
    slice.outer.clear();
    slice.outer.shrink_to_fit();
    slice.window = slice.rest = {};
    // Swapping in an empty environment drops the reference to the data, which lets Lua collect it.
    lua_newtable(L);
    lua_setfenv(L, 1);
    return 0;
}

int SliceLen(lua_State* L) {
    lua_pushinteger(L, static_cast<lua_Integer>(CheckSlice(L, 1).rest.size()));
    return 1;
}

int SliceToString(lua_State* L) {
    lua_pushfstring(L, "pb.Slice: %p", lua_touserdata(L, 1));
    return 1;
}

int HexFromString(lua_State* L) {
    std::string out = Unhex(Range(L, CheckBytes(L, 1), 2));
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

// A callable module table whose call is its constructor.
void NewClassModule(lua_State* L, const char* meta, const luaL_Reg* methods, lua_CFunction create) {
    // One table has three roles: metatable of the objects, their __index for method lookup, and
    // the module returned to Lua. luaL_newmetatable hands back the existing table if the name is
    // already registered, so opening again refills it.
    luaL_newmetatable(L, meta);
    luaL_register(L, nullptr, methods);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, create);
    lua_setfield(L, -2, "new");
    // The module table gets a metatable of its own, since __call is looked up there. Lua passes
    // the called table as the first argument, which is why the constructors skip a leading table.
    lua_newtable(L);
    lua_pushcfunction(L, create);
    lua_setfield(L, -2, "__call");
    lua_setmetatable(L, -2);
}

// Shared front end of the conversion functions: reads argument 1 as an integer v and as a double
// d, then lets Conv push the single result from whichever it needs.
template <typename Conv>
int Convert(lua_State* L) {
    int64_t v = 0;
    double d = lua_tonumber(L, 1);
    if (lua_type(L, 1) == LUA_TNUMBER) {
        // Casting a double that doesn't fit int64_t is undefined, so such values and NaN become 0.
        // The upper bound is exclusive because 2^63 itself doesn't fit. Fractions are cut off: 3.7
        // gives 3.
        v = d >= -9223372036854775808.0 && d < 9223372036854775808.0 ? static_cast<int64_t>(d) : 0;
    } else if (!ToInteger(L, 1, v)) {
        return luaL_error(L, "integer format error: '%s'", TypeName(L, 1));
    }
    Conv::Run(L, v, d);
    return 1;
}

// A Lua number is normally a double and exact only up to 2^53, so 64-bit results are pushed in the
// String mode.
Options ConvOptions() {
    Options o;
    o.int64 = Int64Mode::String;
    return o;
}

// Keeps the low 32 bits as an unsigned number: -1 becomes 4294967295. Both uint32 conversions use
// it too, as they need the same cut.
struct EncodeInt32 {
    static void Run(lua_State* L, int64_t v, double) {
        lua_pushnumber(L, static_cast<uint32_t>(v));
    }
};
struct DecodeInt32 {
    static void Run(lua_State* L, int64_t v, double) { lua_pushnumber(L, static_cast<int32_t>(v)); }
};
// Zigzag puts small negative values next to small positive ones: -1 gives 1, 1 gives 2, -2 gives
// 3. The shift is done unsigned, and n >> 31 is all ones for negative n, which flips the bits.
struct EncodeSint32 {
    static void Run(lua_State* L, int64_t v, double) {
        auto n = static_cast<int32_t>(v);
        lua_pushnumber(L, (static_cast<uint32_t>(n) << 1) ^ static_cast<uint32_t>(n >> 31));
    }
};
// Cuts the input to 32 bits before undoing the zigzag, so 3 gives -2.
struct DecodeSint32 {
    static void Run(lua_State* L, int64_t v, double) {
        lua_pushnumber(L, static_cast<int32_t>(UnZigZag(static_cast<uint32_t>(v))));
    }
};
struct EncodeSint64 {
    static void Run(lua_State* L, int64_t v, double) {
        PushInt64(L, ConvOptions(), ZigZag(v), false);
    }
};
struct DecodeSint64 {
    static void Run(lua_State* L, int64_t v, double) {
        PushInt64(L, ConvOptions(), static_cast<uint64_t>(UnZigZag(static_cast<uint64_t>(v))),
                  true);
    }
};
// Takes d and not v, so fractions survive. The result is the bit pattern as a number: 1.0 gives
// 1065353216 (0x3F800000). memcpy is the defined way to read those bits.
struct EncodeFloat {
    static void Run(lua_State* L, int64_t, double d) {
        auto f = static_cast<float>(d);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        lua_pushnumber(L, bits);
    }
};
// The reverse of EncodeFloat: the low 32 bits of the integer are taken as a float, so 1065353216
// gives 1.0.
struct DecodeFloat {
    static void Run(lua_State* L, int64_t v, double) {
        auto bits = static_cast<uint32_t>(v);
        float f;
        std::memcpy(&f, &bits, 4);
        lua_pushnumber(L, f);
    }
};
// Uses d like EncodeFloat, but the 64-bit pattern may not fit a Lua number exactly, so it goes
// through PushInt64.
struct EncodeDouble {
    static void Run(lua_State* L, int64_t, double d) {
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        PushInt64(L, ConvOptions(), bits, false);
    }
};
struct DecodeDouble {
    static void Run(lua_State* L, int64_t v, double) {
        double d;
        std::memcpy(&d, &v, 8);
        lua_pushnumber(L, d);
    }
};

// Writes the arguments in order and returns the number of Lua results: true, or nil and a message
// at the first short write. Chunks written before the failure stay in the file.
int WriteAll(lua_State* L, FILE* file, int from) {
    for (int i = from; i <= lua_gettop(L); ++i) {
        std::string_view bytes = CheckBytes(L, i);
        if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
            lua_pushnil(L);
            lua_pushstring(L, std::strerror(errno));
            return 2;
        }
    }
    lua_pushboolean(L, 1);
    return 1;
}

int IoRead(lua_State* L) {
    // A missing name is passed on as a null pointer, which leaves that case to ReadWholeFile.
    return ReadWholeFile(L, luaL_optstring(L, 1, nullptr));
}

int IoWrite(lua_State* L) {
    return WriteAll(L, stdout, 1);
}

int IoDump(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    // Binary mode keeps the platform from translating line ends, which would damage encoded data.
    // An existing file is emptied.
    FILE* file = std::fopen(name, "wb");
    if (file == nullptr) {
        lua_pushnil(L);
        lua_pushfstring(L, "%s: %s", name, std::strerror(errno));
        return 2;
    }
    // The results are already on the Lua stack when the file is closed, so n stays valid.
    int n = WriteAll(L, file, 2);
    std::fclose(file);
    return n;
}

}  // namespace

int ToHex(lua_State* L) {
    PushHex(L, Range(L, CheckBytes(L, 1), 2));
    return 1;
}

int FromHex(lua_State* L) {
    return HexFromString(L);
}

int Result(lua_State* L) {
    std::string_view bytes = Range(L, CheckBytes(L, 1), 2);
    lua_pushlstring(L, bytes.data(), bytes.size());
    return 1;
}

// Works in both directions and always returns two values. A known letter gives its type name and
// number, a type name gives its letter and number, the name of a message type gives "message" and
// kMessage, and anything else gives "!" and -1.
int TypeFmt(lua_State* L) {
    static const struct {
        char fmt;
        // Order matters for 's', which is listed twice: looking up the letter finds kString first,
        // while the name of kBytes still leads to 's'.
        int type;
    } kFormats[] = {{'F', kDouble},   {'f', kFloat},    {'I', kInt64},   {'U', kUint64},
                    {'i', kInt32},    {'X', kFixed64},  {'x', kFixed32}, {'b', kBool},
                    {'s', kString},   {'s', kBytes},    {'u', kUint32},  {'v', kEnum},
                    {'y', kSfixed32}, {'Y', kSfixed64}, {'j', kSint32},  {'J', kSint64}};
    std::size_t length = 0;
    const char* s = luaL_checklstring(L, 1, &length);
    // Letters are tried before names. A single character not in the table falls through to the
    // name lookups below.
    if (length == 1) {
        for (const auto& f : kFormats) {
            if (f.fmt == s[0]) {
                lua_pushstring(L, FieldTypeName(f.type));
                lua_pushinteger(L, f.type);
                return 2;
            }
        }
    }
    for (const auto& f : kFormats) {
        if (std::strcmp(FieldTypeName(f.type), s) == 0) {
            lua_pushlstring(L, &f.fmt, 1);
            lua_pushinteger(L, f.type);
            return 2;
        }
    }
    int env = 0;
    State& state = CurrentState(L, &env);
    if (const Type* type = state.schema.Find(s); type != nullptr && !type->isEnum) {
        lua_pushliteral(L, "message");
        lua_pushinteger(L, kMessage);
        return 2;
    }
    lua_pushliteral(L, "!");
    lua_pushinteger(L, -1);
    return 2;
}

void RegisterSubmodules(lua_State* L) {
    lua_getglobal(L, "package");
    // The package library may not be loaded in this Lua state; then there is nothing to register
    // with.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_getfield(L, -1, "preload");
    if (lua_istable(L, -1)) {
        const luaL_Reg submodules[] = {{"pb.slice", luaopen_pb_slice},
                                       {"pb.buffer", luaopen_pb_buffer},
                                       {"pb.conv", luaopen_pb_conv},
                                       {"pb.io", luaopen_pb_io}};
        // require looks in package.preload first, so each submodule is opened only when a script
        // asks for it.
        for (const luaL_Reg& module : submodules) {
            lua_pushcfunction(L, module.func);
            lua_setfield(L, -2, module.name);
        }
    }
    // Removes package and whatever preload gave, table or not, so the stack ends as it began.
    lua_pop(L, 2);
}

}  // namespace orv::pb

extern "C" int luaopen_pb_buffer(lua_State* L) {
    using namespace orv::pb;
    // Plain names become methods and the names with two underscores become metamethods, since
    // NewClassModule uses one table for both.
    const luaL_Reg methods[] = {
        {"reset", BufferReset}, {"pack", BufferPack},           {"result", BufferResult},
        {"tohex", BufferToHex}, {"fromhex", BufferFromHex},     {"delete", BufferDelete},
        {"__len", BufferLen},   {"__tostring", BufferToString}, {"__gc", BufferDelete},
        {nullptr, nullptr},
    };
    NewClassModule(L, kBufferMeta, methods, BufferNew);
    return 1;
}

extern "C" int luaopen_pb_slice(lua_State* L) {
    using namespace orv::pb;
    // fromhex is not tied to a slice: it decodes its first argument and returns a string.
    const luaL_Reg methods[] = {
        {"reset", SliceReset}, {"level", SliceLevel},         {"enter", SliceEnter},
        {"leave", SliceLeave}, {"unpack", SliceUnpack},       {"result", SliceResult},
        {"tohex", SliceToHex}, {"fromhex", HexFromString},    {"delete", SliceDelete},
        {"__len", SliceLen},   {"__tostring", SliceToString}, {"__gc", SliceDelete},
        {nullptr, nullptr},
    };
    NewClassModule(L, kSliceMeta, methods, SliceNew);
    return 1;
}

extern "C" int luaopen_pb_conv(lua_State* L) {
    using namespace orv::pb;
    const luaL_Reg functions[] = {
        {"encode_int32", Convert<EncodeInt32>},
        {"decode_int32", Convert<DecodeInt32>},
        {"encode_uint32", Convert<EncodeInt32>},
        {"decode_uint32", Convert<EncodeInt32>},
        {"encode_sint32", Convert<EncodeSint32>},
        {"decode_sint32", Convert<DecodeSint32>},
        {"encode_sint64", Convert<EncodeSint64>},
        {"decode_sint64", Convert<DecodeSint64>},
        {"encode_float", Convert<EncodeFloat>},
        {"decode_float", Convert<DecodeFloat>},
        {"encode_double", Convert<EncodeDouble>},
        {"decode_double", Convert<DecodeDouble>},
        {nullptr, nullptr},
    };
    lua_newtable(L);
    luaL_register(L, nullptr, functions);
    return 1;
}

extern "C" int luaopen_pb_io(lua_State* L) {
    using namespace orv::pb;
    const luaL_Reg functions[] = {
        {"read", IoRead}, {"write", IoWrite}, {"dump", IoDump}, {nullptr, nullptr}};
    lua_newtable(L);
    luaL_register(L, nullptr, functions);
    return 1;
}
