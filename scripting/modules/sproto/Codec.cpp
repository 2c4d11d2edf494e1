/*
 * Converts between Lua tables and sproto's binary form, and builds tables of default values from a
 * type. The encoder walks a type's fields, reads each by name from the table and collects header
 * words and data blocks separately, because the header goes first. The decoder has the bytes split
 * into raw fields, then turns those the type knows into Lua values. Both handle nested types by
 * recursing through their Struct method, with the depth kept in an object made per top-level call.
 * Errors are raised through luaL_error rather than returned, so control does not come back to the
 * caller after a failure.
 */
#include "scripting/modules/sproto/Codec.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "scripting/modules/sproto/Pack.h"

namespace orv::sproto {

namespace {

// The depth is raised before it is compared, so 63 nested levels pass and the 64th fails. This
// also ends the encoding of a table that contains itself.
constexpr int kMaxDepth = 64;

// Low byte first whatever the host's byte order: 0x1234 is written as 34 12. The wider writers
// below do the same.
void PutU16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

void PutU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

// Overwrites four bytes that must already exist; used to fill in a length once the data after it
// has been written.
void SetU32(std::string& out, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

uint32_t U32(const char* p) {
    // Read as unsigned bytes, since a plain char may be signed and its sign extension would spoil
    // the combined value. Going byte by byte also avoids any alignment requirement.
    const auto* u = reinterpret_cast<const uint8_t*>(p);
    return static_cast<uint32_t>(u[0]) | (static_cast<uint32_t>(u[1]) << 8) |
           (static_cast<uint32_t>(u[2]) << 16) | (static_cast<uint32_t>(u[3]) << 24);
}

uint64_t U64(const char* p) {
    return static_cast<uint64_t>(U32(p)) | (static_cast<uint64_t>(U32(p + 4)) << 32);
}

[[noreturn]] void DecodeError(lua_State* L) {
    luaL_error(L, "decode error");
    // Not reached, as luaL_error does not return. It is here because the compiler cannot tell that
    // from the declaration and this function is marked noreturn.
    std::abort();
}

struct Encoder {
    lua_State* L;
    // An error leaves this raised, which does not matter because EncodeTable makes a new Encoder
    // for each call.
    int depth = 0;

    void CheckSize(const std::string& out) {
        if (out.size() > kMaxSize) {
            luaL_error(L, "object is too large (>%d)", static_cast<int>(kMaxSize));
        }
    }

    // The field's value as an integer (decimal fields scaled and rounded).
    int64_t Integer(const Type& type, const Field& field, int idx, int index) {
        // lua_isnumber also accepts numeric strings, so "12" is encoded as 12. Double fields test
        // the type itself and refuse strings.
        if (!lua_isnumber(L, idx)) {
            Mismatch(type, field, idx, index, "an integer");
        }
        double n = lua_tonumber(L, idx);
        if (field.decimal > 0) {
            // Rounding makes up for binary fractions: with a decimal factor of 100, 1.15
            // multiplies to 114.99999999999999, which plain truncation would store as 114 instead
            // of 115.
            n = std::round(n * static_cast<double>(field.decimal));
        }
        // The negated test also turns away NaN. The upper bound is exclusive because 2^63 does not
        // fit in an int64_t.
        if (!(n >= -9223372036854775808.0 && n < 9223372036854775808.0)) {
            Mismatch(type, field, idx, index, "an integer");
        }
        // Without a decimal factor the fraction is cut toward zero, so 3.7 becomes 3.
        return static_cast<int64_t>(n);
    }

    [[noreturn]] void Mismatch(const Type& type, const Field& field, int idx, int index,
                               const char* what) {
        // Index is the one-based array position; 0 means there is none to report.
        if (index > 0) {
            luaL_error(L, "%s.%s[%d] is not %s (Is a %s)", type.name.c_str(), field.name.c_str(),
                       index, what, luaL_typename(L, idx));
        } else {
            luaL_error(L, "%s.%s is not %s (Is a %s)", type.name.c_str(), field.name.c_str(), what,
                       luaL_typename(L, idx));
        }
        std::abort();
    }

    std::string_view String(const Type& type, const Field& field, int idx, int index) {
        // Numbers are refused here because lua_tolstring would convert them in place. The returned
        // view points into Lua's own string, so callers append it before popping the value.
        if (lua_type(L, idx) != LUA_TSTRING) {
            Mismatch(type, field, idx, index, "a string");
        }
        std::size_t length = 0;
        const char* s = lua_tolstring(L, idx, &length);
        return {s, length};
    }

    void StructData(const Type& sub, int idx, std::string& out) {
        std::size_t at = out.size();
        PutU32(out, 0);
        Struct(sub, idx, out);
        // The length leaves out its own four bytes. A struct holding just integer 1 at tag 0 has
        // the body 01 00 04 00, so the length is 4.
        SetU32(out, at, static_cast<uint32_t>(out.size() - at - 4));
    }

    // A *T() element: the pair as a struct of the type's two fields.
    void PairData(const Type& sub, int keyIdx, int valueIdx, std::string& out) {
        // Both indices must be absolute, as pushing this table shifts relative ones. The pair then
        // takes the ordinary struct path, with the key in the type's first field and the value in
        // its second.
        lua_createtable(L, 0, 2);
        lua_pushvalue(L, keyIdx);
        lua_setfield(L, -2, sub.fields[0].name.c_str());
        lua_pushvalue(L, valueIdx);
        lua_setfield(L, -2, sub.fields[1].name.c_str());
        StructData(sub, lua_gettop(L), out);
        lua_pop(L, 1);
    }

    void Array(const Type& type, const Field& field, int idx, std::string& out) {
        if (!lua_istable(L, idx)) {
            luaL_error(L, "%s.%s(%d) should be a table or an userdata with metamethods (Is a %s)",
                       type.name.c_str(), field.name.c_str(), field.tag, luaL_typename(L, idx));
        }
        std::size_t at = out.size();
        PutU32(out, 0);
        // Keyed arrays and maps may have keys of any kind, so they are walked with lua_next and
        // come out in its unspecified order. For a keyed array the Lua key itself is not written,
        // because the element carries its index in one of its own fields.
        if (field.kind == kStruct && (field.key >= 0 || field.map)) {
            lua_pushnil(L);
            while (lua_next(L, idx) != 0) {
                int top = lua_gettop(L);
                if (field.map) {
                    PairData(*field.type, top - 1, top, out);
                } else {
                    if (!lua_istable(L, top)) {
                        Mismatch(type, field, top, 0, "a table");
                    }
                    StructData(*field.type, top, out);
                }
                // Drops the value but keeps the key, which lua_next needs to find the next entry.
                lua_pop(L, 1);
                CheckSize(out);
            }
        } else {
            // Counts up to the first nil, so {1, 2, nil, 4} yields two elements.
            int n = 0;
            while (true) {
                lua_rawgeti(L, idx, n + 1);
                if (lua_isnil(L, -1)) {
                    lua_pop(L, 1);
                    break;
                }
                lua_pop(L, 1);
                ++n;
            }
            // An empty list is just a zero length with no element size byte, which PushArray reads
            // back as an empty table.
            if (n > 0) {
                Elements(type, field, idx, n, out);
            }
        }
        SetU32(out, at, static_cast<uint32_t>(out.size() - at - 4));
    }

    void Elements(const Type& type, const Field& field, int idx, int n, std::string& out) {
        switch (field.kind) {
            case kInteger: {
                // One width serves the whole array and is written before it, so all values are
                // converted first. {1, -2} becomes 4, then 01 00 00 00 and FE FF FF FF; a single
                // value outside 32 bits moves every element to 8 bytes.
                std::vector<int64_t> values(static_cast<std::size_t>(n));
                bool wide = false;
                for (int i = 0; i < n; ++i) {
                    lua_rawgeti(L, idx, i + 1);
                    values[static_cast<std::size_t>(i)] = Integer(type, field, -1, i + 1);
                    lua_pop(L, 1);
                    int64_t v = values[static_cast<std::size_t>(i)];
                    wide = wide || v != static_cast<int32_t>(v);
                }
                out.push_back(wide ? 8 : 4);
                for (int64_t v : values) {
                    if (wide) {
                        PutU64(out, static_cast<uint64_t>(v));
                    } else {
                        PutU32(out, static_cast<uint32_t>(v));
                    }
                }
                break;
            }
            case kDouble:
                // The same leading width byte as for integers, which lets PushArray read both
                // kinds in one branch.
                out.push_back(8);
                for (int i = 0; i < n; ++i) {
                    lua_rawgeti(L, idx, i + 1);
                    if (lua_type(L, -1) != LUA_TNUMBER) {
                        Mismatch(type, field, -1, i + 1, "a number");
                    }
                    double d = lua_tonumber(L, -1);
                    uint64_t bits;
                    std::memcpy(&bits, &d, 8);
                    PutU64(out, bits);
                    lua_pop(L, 1);
                }
                break;
            case kBoolean:
                for (int i = 0; i < n; ++i) {
                    lua_rawgeti(L, idx, i + 1);
                    if (!lua_isboolean(L, -1)) {
                        Mismatch(type, field, -1, i + 1, "a boolean");
                    }
                    // One byte per element and no width byte, so the block length is also the
                    // count.
                    out.push_back(lua_toboolean(L, -1) ? 1 : 0);
                    lua_pop(L, 1);
                }
                break;
            case kString:
                for (int i = 0; i < n; ++i) {
                    lua_rawgeti(L, idx, i + 1);
                    std::string_view s = String(type, field, -1, i + 1);
                    // Strings vary in size, so each has its own length inside the block.
                    PutU32(out, static_cast<uint32_t>(s.size()));
                    out.append(s);
                    lua_pop(L, 1);
                    CheckSize(out);
                }
                break;
            default:
                for (int i = 0; i < n; ++i) {
                    lua_rawgeti(L, idx, i + 1);
                    if (!lua_istable(L, -1)) {
                        Mismatch(type, field, -1, i + 1, "a table");
                    }
                    StructData(*field.type, lua_gettop(L), out);
                    lua_pop(L, 1);
                    CheckSize(out);
                }
        }
    }

    void Struct(const Type& type, int idx, std::string& out) {
        if (++depth >= kMaxDepth) {
            luaL_error(L, "The table is too deep");
        }
        // Lua does not grow its stack by itself for C code, so every nesting level reserves the
        // slots it uses.
        luaL_checkstack(L, 8, "The table is too deep");
        std::vector<uint16_t> words;
        words.reserve(type.fields.size() * 2);
        std::string data;
        // Starting at -1 makes a first field with tag 0 produce no gap. The gap arithmetic relies
        // on fields being listed in ascending tag order.
        int64_t last = -1;
        for (const Field& field : type.fields) {
            lua_getfield(L, idx, field.name.c_str());
            int value = lua_gettop(L);
            // A nil field leaves no trace except a wider tag gap before the next one.
            if (lua_isnil(L, value)) {
                lua_pop(L, 1);
                continue;
            }
            // Stays 0 when the value goes to the data part, telling the reader to take the next
            // data block.
            uint32_t word = 0;
            if (field.array) {
                Array(type, field, value, data);
            } else {
                switch (field.kind) {
                    case kInteger: {
                        int64_t v = Integer(type, field, value, 0);
                        // Small values sit in the header word as (v + 1) * 2, so 5 becomes 12. The
                        // upper limit 0x7FFE gives 0xFFFE, the largest even 16-bit word, and
                        // adding one keeps value 0 apart from the 0 that marks a data block.
                        if (v >= 0 && v <= 0x7FFE) {
                            word = static_cast<uint32_t>((v + 1) * 2);
                        } else if (v == static_cast<int32_t>(v)) {
                            // Negative values and those above 0x7FFE: -1 is stored as length 4 and
                            // four FF bytes.
                            PutU32(data, 4);
                            PutU32(data, static_cast<uint32_t>(v));
                        } else {
                            PutU32(data, 8);
                            PutU64(data, static_cast<uint64_t>(v));
                        }
                        break;
                    }
                    case kBoolean:
                        if (!lua_isboolean(L, value)) {
                            Mismatch(type, field, value, 0, "a boolean");
                        }
                        // The inline integer form of 1 and 0: (1 + 1) * 2 = 4 and (0 + 1) * 2 = 2.
                        word = lua_toboolean(L, value) ? 4 : 2;
                        break;
                    case kDouble: {
                        if (lua_type(L, value) != LUA_TNUMBER) {
                            Mismatch(type, field, value, 0, "a number");
                        }
                        double d = lua_tonumber(L, value);
                        uint64_t bits;
                        std::memcpy(&bits, &d, 8);
                        PutU32(data, 8);
                        PutU64(data, bits);
                        break;
                    }
                    case kString: {
                        std::string_view s = String(type, field, value, 0);
                        PutU32(data, static_cast<uint32_t>(s.size()));
                        data.append(s);
                        break;
                    }
                    default:
                        if (!lua_istable(L, value)) {
                            Mismatch(type, field, value, 0, "a table");
                        }
                        StructData(*field.type, value, data);
                }
            }
            lua_pop(L, 1);
            CheckSize(data);
            // Skipped tags become one odd word, while field words are even. Going from tag 1 to
            // tag 5 skips three tags and writes 2 * 3 - 1 = 5. The largest gap that fits in 16
            // bits is 32768.
            int64_t gap = field.tag - last - 1;
            if (gap > 0) {
                if (2 * gap - 1 > 0xFFFF) {
                    luaL_error(L, "%s.%s: tag gap too large to encode", type.name.c_str(),
                               field.name.c_str());
                }
                words.push_back(static_cast<uint16_t>(2 * gap - 1));
            }
            words.push_back(static_cast<uint16_t>(word));
            last = field.tag;
        }
        // The count covers gap words as well as field words.
        PutU16(out, static_cast<uint32_t>(words.size()));
        for (uint16_t w : words) {
            PutU16(out, w);
        }
        out.append(data);
        CheckSize(out);
        // Lowered on the way out so that depth measures nesting, not the number of sibling
        // structs.
        --depth;
    }
};

struct Decoder {
    lua_State* L;
    int depth = 0;

    void PushInteger(const Field& field, const RawField& raw) {
        int64_t v = 0;
        if (raw.inlined) {
            v = raw.value;
        } else if (raw.data.size() == 4) {
            // The cast to int32_t restores the sign before widening; without it -1 would come back
            // as 4294967295.
            v = static_cast<int32_t>(U32(raw.data.data()));
        } else if (raw.data.size() == 8) {
            v = static_cast<int64_t>(U64(raw.data.data()));
        } else {
            DecodeError(L);
        }
        PushNumber(field, v);
    }

    void PushNumber(const Field& field, int64_t v) {
        if (field.decimal > 0) {
            // Undoes the scaling done by the encoder: 115 with a factor of 100 is pushed as 1.15.
            lua_pushnumber(L, static_cast<double>(v) / static_cast<double>(field.decimal));
        } else {
            lua_pushnumber(L, static_cast<double>(v));
        }
    }

    void PushStruct(const Type& type, std::string_view bytes) {
        lua_newtable(L);
        // A nested struct must fill its slice exactly; leftover bytes are an error. At the top
        // level DecodeTable returns the consumed count instead and leaves the rest to its caller.
        if (Struct(type, bytes, lua_gettop(L)) != bytes.size()) {
            DecodeError(L);
        }
    }

    void PushValue(const Field& field, const RawField& raw) {
        // Integers come first because they may be inline or in a data block. Booleans must be
        // inline, and the remaining kinds must not be.
        if (field.kind == kInteger) {
            PushInteger(field, raw);
            return;
        }
        if (field.kind == kBoolean) {
            if (!raw.inlined) {
                DecodeError(L);
            }
            lua_pushboolean(L, raw.value != 0);
            return;
        }
        if (raw.inlined) {
            DecodeError(L);
        }
        switch (field.kind) {
            case kDouble: {
                if (raw.data.size() != 8) {
                    DecodeError(L);
                }
                uint64_t bits = U64(raw.data.data());
                double d;
                std::memcpy(&d, &bits, 8);
                lua_pushnumber(L, d);
                break;
            }
            case kString:
                lua_pushlstring(L, raw.data.data(), raw.data.size());
                break;
            default:
                PushStruct(*field.type, raw.data);
        }
    }

    void PushArray(const Field& field, const RawField& raw) {
        if (raw.inlined) {
            DecodeError(L);
        }
        std::string_view data = raw.data;
        lua_newtable(L);
        int array = lua_gettop(L);
        // Has to come before the width byte is read, since an empty array has none.
        if (data.empty()) {
            return;
        }
        switch (field.kind) {
            case kInteger:
            case kDouble: {
                std::size_t size = static_cast<uint8_t>(data[0]);
                // The width is tested first, so a width of 0 is rejected before it could be used
                // as a divisor. With width 4, nine bytes of data pass as two elements.
                if ((size != 4 && size != 8) || (field.kind == kDouble && size != 8) ||
                    (data.size() - 1) % size != 0) {
                    DecodeError(L);
                }
                int n = 0;
                for (std::size_t at = 1; at < data.size(); at += size) {
                    const char* p = data.data() + at;
                    if (field.kind == kDouble) {
                        uint64_t bits = U64(p);
                        double d;
                        std::memcpy(&d, &bits, 8);
                        lua_pushnumber(L, d);
                    } else {
                        PushNumber(field, size == 4 ? static_cast<int32_t>(U32(p))
                                                    : static_cast<int64_t>(U64(p)));
                    }
                    lua_rawseti(L, array, ++n);
                }
                return;
            }
            case kBoolean:
                for (std::size_t i = 0; i < data.size(); ++i) {
                    lua_pushboolean(L, data[i] != 0);
                    lua_rawseti(L, array, static_cast<int>(i) + 1);
                }
                return;
            default:
                break;
        }
        // Strings and structs carry a length per element, so the block is split completely, and a
        // malformed one rejected, before any element is pushed.
        std::vector<std::string_view> elements;
        if (!SplitElements(data, elements)) {
            DecodeError(L);
        }
        int n = 0;
        for (std::string_view element : elements) {
            if (field.kind == kString) {
                lua_pushlstring(L, element.data(), element.size());
                lua_rawseti(L, array, ++n);
                continue;
            }
            PushStruct(*field.type, element);
            int item = lua_gettop(L);
            if (field.map) {
                lua_getfield(L, item, field.type->fields[0].name.c_str());
                lua_getfield(L, item, field.type->fields[1].name.c_str());
                // The key lies below the value at this point. A nil key is refused here because
                // Lua cannot store one; a nil value just leaves no entry.
                if (lua_isnil(L, -2)) {
                    DecodeError(L);
                }
                // Takes the key and value off the stack, after which the pair's own table is still
                // there to pop.
                lua_rawset(L, array);
                lua_pop(L, 1);
            } else if (field.key >= 0) {
                const Field* key = field.type->FindTag(field.key);
                lua_getfield(L, item, key->name.c_str());
                if (lua_isnil(L, -1)) {
                    luaL_error(L, "Can't find main index (tag=%d) in [%s]", field.key,
                               field.type->name.c_str());
                }
                // lua_rawset wants the key below the value, so the key is moved under the element.
                // If two elements share a key, the later one replaces the earlier.
                lua_insert(L, -2);
                lua_rawset(L, array);
            } else {
                lua_rawseti(L, array, ++n);
            }
        }
    }

    std::size_t Struct(const Type& type, std::string_view bytes, int idx) {
        if (++depth >= kMaxDepth) {
            luaL_error(L, "The table is too deep");
        }
        luaL_checkstack(L, 8, "The table is too deep");
        std::vector<RawField> fields;
        std::size_t consumed = ReadStruct(bytes, fields);
        // Even an empty struct holds its two-byte word count, so zero consumed bytes can stand for
        // malformed input.
        if (consumed == 0) {
            DecodeError(L);
        }
        for (const RawField& raw : fields) {
            const Field* field = type.FindTag(raw.tag);
            // Tags missing from the type are skipped, so a message with extra fields still
            // decodes.
            if (field == nullptr) {
                continue;
            }
            if (field->array) {
                PushArray(*field, raw);
            } else {
                PushValue(*field, raw);
            }
            // Pops the value pushed above. By then that value is on top of the stack, so idx must
            // be absolute.
            lua_setfield(L, idx, field->name.c_str());
        }
        --depth;
        return consumed;
    }
};

void PushDefaultElement(lua_State* L, const Field& field) {
    switch (field.kind) {
        case kInteger:
            lua_pushnumber(L, 0);
            break;
        case kDouble:
            lua_pushnumber(L, 0.0);
            break;
        case kBoolean:
            lua_pushboolean(L, 0);
            break;
        case kString:
            lua_pushliteral(L, "");
            break;
        default:
            // A struct is given as a stub that names its type instead of being expanded, so a type
            // that contains itself does not recurse without end.
            lua_createtable(L, 0, 1);
            lua_pushstring(L, field.type->name.c_str());
            lua_setfield(L, -2, "__type");
    }
}

}  // namespace

void EncodeTable(lua_State* L, const Type& type, int idx, std::string& out) {
    // The message is added after whatever out already holds, and those earlier bytes count toward
    // the final size check.
    Encoder{L}.Struct(type, idx, out);
}

std::size_t DecodeTable(lua_State* L, const Type& type, std::string_view bytes, int idx) {
    return Decoder{L}.Struct(type, bytes, idx);
}

void PushDefault(lua_State* L, const Type& type) {
    lua_createtable(L, 0, static_cast<int>(type.fields.size()));
    for (const Field& field : type.fields) {
        if (field.array) {
            // An array's default is a table whose __array entry shows the element: the type name
            // for structs, otherwise the element's default value.
            lua_createtable(L, 0, 1);
            if (field.kind == kStruct) {
                lua_pushstring(L, field.type->name.c_str());
            } else {
                PushDefaultElement(L, field);
            }
            lua_setfield(L, -2, "__array");
        } else {
            PushDefaultElement(L, field);
        }
        lua_setfield(L, -2, field.name.c_str());
    }
}

}  // namespace orv::sproto
