// Lua tables to protobuf bytes.

#include <cstring>

#include "scripting/modules/pb/State.h"
#include "scripting/modules/pb/Wire.h"

namespace orv::pb {

namespace {

// Turns a Lua table into protobuf wire bytes, guided by a loaded type description. Encode runs the
// outermost encode hook and hands the resulting table to EncodeMessage, which picks the fields to
// write and passes each to EncodeField for tags, lists and maps. EncodeValue then writes one
// value, going back into EncodeMessage for a nested message. The Encoder passed down this
// recursion carries the Lua state, the index of the environment table that holds the hooks, and
// the nesting depth. Stack indices handed down are absolute, because each level pushes values of
// its own. Bad input raises a Lua error.
struct Encoder {
    lua_State* L;
    State& state;
    int envIdx;
    int depth = 0;
};

// The field name is used only in the error text. luaL_error does not return, so the value handed
// back is one ToInteger accepted.
int64_t CheckInteger(lua_State* L, int idx, const char* field) {
    int64_t v = 0;
    if (!ToInteger(L, idx, v)) {
        luaL_error(L, "number/'#number' expected for field '%s', got %s", field,
                   luaL_typename(L, idx));
    }
    return v;
}

double CheckNumber(lua_State* L, int idx, const char* field) {
    if (!lua_isnumber(L, idx)) {
        luaL_error(L, "number expected for field '%s', got %s", field, luaL_typename(L, idx));
    }
    return lua_tonumber(L, idx);
}

// A number is taken as it is, with no check that the enum declares it, so values unknown to the
// schema still encode. A string is looked up as a value name first.
int64_t EnumNumber(lua_State* L, const Field& field, int idx) {
    int t = lua_type(L, idx);
    if (t == LUA_TNUMBER) {
        return CheckInteger(L, idx, field.name.c_str());
    }
    if (t != LUA_TSTRING) {
        luaL_error(L, "number/string expected at enum field '%s', got %s", field.name.c_str(),
                   luaL_typename(L, idx));
    }
    std::size_t length = 0;
    const char* name = lua_tolstring(L, idx, &length);
    if (field.typeRef != nullptr) {
        if (const EnumValue* v = field.typeRef->FindValue(std::string_view(name, length))) {
            return v->number;
        }
    }
    // A string that names no value may still spell a number; only when that conversion fails too
    // is it reported as unknown.
    int64_t v = 0;
    if (!ToInteger(L, idx, v)) {
        luaL_error(L, "can not encode unknown enum '%s' at field '%s'", name, field.name.c_str());
    }
    return v;
}

// True when a proto3 scalar holds its zero value and may be left out.
bool IsZero(lua_State* L, const Field& field, int idx) {
    switch (lua_type(L, idx)) {
        case LUA_TNUMBER:
            return lua_tonumber(L, idx) == 0;
        case LUA_TBOOLEAN:
            return !lua_toboolean(L, idx);
        case LUA_TSTRING: {
            if (field.type == kString || field.type == kBytes) {
                return lua_objlen(L, idx) == 0;
            }
            if (field.type == kEnum) {
                return EnumNumber(L, field, idx) == 0;
            }
            // Starting from 1 makes a failed conversion count as non-zero, so a malformed string
            // goes on to the encoder and is reported there instead of being dropped silently.
            int64_t v = 1;
            return ToInteger(L, idx, v) && v == 0;
        }
        default:
            return false;
    }
}

void EncodeMessage(Encoder& e, const Type& type, int idx, std::string& out);

// A message value after the encode hook (if any) is on top of the stack.
void PushHooked(Encoder& e, const Type& type, int idx) {
    lua_pushvalue(e.L, idx);
    if (e.state.options.encodeHooks) {
        ApplyHook(e.L, e.envIdx, "enchooks", type);
    }
}

// Writes the value without its tag, which the caller has already put out. Hooked copies are popped
// again, so the stack is left as it was found.
void EncodeValue(Encoder& e, const Field& field, int idx, std::string& out) {
    lua_State* L = e.L;
    if (field.type == kMessage) {
        if (field.typeRef == nullptr || !field.typeRef->Defined()) {
            return;
        }
        PushHooked(e, *field.typeRef, idx);
        // The check comes after the hook because a hook may have put something other than a table
        // in the message's place.
        if (!lua_istable(L, -1)) {
            luaL_error(L, "table expected at field '%s', got %s", field.name.c_str(),
                       luaL_typename(L, -1));
        }
        std::size_t start = BeginRecord(out);
        EncodeMessage(e, *field.typeRef, lua_gettop(L), out);
        EndRecord(out, start);
        lua_pop(L, 1);
        return;
    }
    if (field.type == kEnum) {
        if (e.state.options.encodeHooks && field.typeRef != nullptr) {
            // The hook sees the script's own value, name or number, and EnumNumber resolves
            // whatever is on top afterwards.
            PushHooked(e, *field.typeRef, idx);
            PutVarint(out, static_cast<uint64_t>(EnumNumber(L, field, -1)));
            lua_pop(L, 1);
        } else {
            PutVarint(out, static_cast<uint64_t>(EnumNumber(L, field, idx)));
        }
        return;
    }
    EncodeScalarValue(L, field.type, idx, out, field.name.c_str());
}

void EncodeField(Encoder& e, const Field& field, int idx, std::string& out);

// A map entry travels as a small message with the key as field 1 and the value as field 2. For a
// string to int32 map, a=1 gives the body 0A 01 61 10 01, while a=0 gives only 0A 01 61.
void EncodeMapEntry(Encoder& e, const Field& field, int keyIdx, int valueIdx, std::string& out) {
    const Type& entry = *field.typeRef;
    PutTag(out, field.number, kWireBytes);
    std::size_t start = BeginRecord(out);
    // Inside an entry a zero key or value is left out, whatever the syntax.
    for (auto [number, idx] : {std::pair{1u, keyIdx}, std::pair{2u, valueIdx}}) {
        const Field* part = entry.Find(number);
        if (part == nullptr || (part->type != kMessage && IsZero(e.L, *part, idx))) {
            continue;
        }
        PutTag(out, part->number, WireOf(part->type));
        EncodeValue(e, *part, idx, out);
    }
    EndRecord(out, start);
}

void EncodeField(Encoder& e, const Field& field, int idx, std::string& out) {
    lua_State* L = e.L;
    if (field.Repeated()) {
        if (!lua_istable(L, idx)) {
            luaL_error(L, "table expected at field '%s', got %s", field.name.c_str(),
                       luaL_typename(L, idx));
        }
        if (field.IsMap()) {
            // After each step lua_next leaves the key at top - 1 and the value at top. Only the
            // value is popped, since the key is needed to find the next pair.
            lua_pushnil(L);
            while (lua_next(L, idx) != 0) {
                int top = lua_gettop(L);
                EncodeMapEntry(e, field, top - 1, top, out);
                lua_pop(L, 1);
            }
            return;
        }
        std::size_t start = 0;
        // A packed list has one tag and one length around all its elements; otherwise each element
        // gets its own tag inside the loop.
        if (field.packed) {
            PutTag(out, field.number, kWireBytes);
            start = BeginRecord(out);
        }
        // The list ends at the first nil, so {5, nil, 7} encodes only the 5. lua_rawgeti also
        // bypasses any __index metamethod.
        for (int i = 1;; ++i) {
            lua_rawgeti(L, idx, i);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            if (!field.packed) {
                PutTag(out, field.number, WireOf(field.type));
            }
            EncodeValue(e, field, lua_gettop(L), out);
            lua_pop(L, 1);
        }
        if (field.packed) {
            EndRecord(out, start);
        }
        return;
    }
    // This has to come before the tag: EncodeValue writes nothing for an undefined message type,
    // and a tag without a value would make the reader misread what follows.
    if (field.typeRef != nullptr && field.type == kMessage && !field.typeRef->Defined()) {
        return;
    }
    PutTag(out, field.number, WireOf(field.type));
    EncodeValue(e, field, idx, out);
}

void EncodeMessage(Encoder& e, const Type& type, int idx, std::string& out) {
    lua_State* L = e.L;
    // The depth limit also stops a table that contains itself, which would otherwise recurse
    // without end.
    if (++e.depth > kMaxDepth) {
        luaL_error(L, "message too many levels");
    }
    luaL_checkstack(L, 8, "message too many levels");
    bool omitZero = type.proto3 && !e.state.options.encodeDefaults;
    // Decides whether a present value is written at all. Zero scalars are dropped only under
    // proto3 rules, and never inside a oneof, where even a zero tells the reader which member is
    // set.
    auto one = [&](const Field& field, int valueIdx) {
        if (omitZero && field.oneof < 0 && field.type != kMessage && !field.Repeated() &&
            IsZero(L, field, valueIdx)) {
            return;
        }
        // Without this an empty packed list would still produce a tag and a zero length. Only
        // element 1 is tested, matching where EncodeField's loop would stop.
        if (field.packed && lua_istable(L, valueIdx) && omitZero) {
            lua_rawgeti(L, valueIdx, 1);
            bool empty = lua_isnil(L, -1);
            lua_pop(L, 1);
            if (empty) {
                return;
            }
        }
        EncodeField(e, field, valueIdx, out);
    };
    // Walking the schema gives output in a fixed field order, and lua_getfield also finds values
    // supplied through __index. Walking the table visits only its raw keys, in no set order, and
    // ignores those that name no field.
    if (e.state.options.encodeOrder) {
        for (const auto& field : type.fields) {
            lua_getfield(L, idx, field->name.c_str());
            if (!lua_isnil(L, -1)) {
                one(*field, lua_gettop(L));
            }
            lua_pop(L, 1);
        }
    } else {
        lua_pushnil(L);
        while (lua_next(L, idx) != 0) {
            // Only string keys name fields; converting others would confuse lua_next.
            if (lua_type(L, -2) == LUA_TSTRING) {
                std::size_t length = 0;
                const char* key = lua_tolstring(L, -2, &length);
                if (const Field* field = type.Find(std::string_view(key, length))) {
                    one(*field, lua_gettop(L));
                }
            }
            lua_pop(L, 1);
        }
    }
    --e.depth;
}

}  // namespace

void EncodeScalarValue(lua_State* L, int type, int idx, std::string& out, const char* what) {
    switch (type) {
        // The value is cut to 32 bits, then sign-extended to 64 as protobuf requires for int32, so
        // -1 takes ten bytes on the wire.
        case kInt32:
            PutVarint(out, static_cast<uint64_t>(static_cast<int64_t>(
                               static_cast<int32_t>(CheckInteger(L, idx, what)))));
            break;
        // Keeps the low 32 bits without sign extension: -1 becomes 4294967295 and takes five
        // bytes.
        case kUint32:
            PutVarint(out, static_cast<uint32_t>(CheckInteger(L, idx, what)));
            break;
        case kInt64:
        case kUint64:
        case kEnum:
            PutVarint(out, static_cast<uint64_t>(CheckInteger(L, idx, what)));
            break;
        // Zigzag keeps small negative numbers short: the shift by 31 yields all ones for a
        // negative value, so 1 becomes 2, -1 becomes 1 and -2 becomes 3.
        case kSint32: {
            auto v = static_cast<int32_t>(CheckInteger(L, idx, what));
            PutVarint(out, (static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31));
            break;
        }
        case kSint64:
            PutVarint(out, ZigZag(CheckInteger(L, idx, what)));
            break;
        case kBool:
            PutVarint(out, lua_toboolean(L, idx) ? 1 : 0);
            break;
        case kFixed32:
        case kSfixed32:
            PutFixed32(out, static_cast<uint32_t>(CheckInteger(L, idx, what)));
            break;
        case kFixed64:
        case kSfixed64:
            PutFixed64(out, static_cast<uint64_t>(CheckInteger(L, idx, what)));
            break;
        case kFloat: {
            float f = static_cast<float>(CheckNumber(L, idx, what));
            uint32_t bits;
            // Copies the bit pattern rather than converting the value, so 1.0 is written as
            // 0x3F800000.
            std::memcpy(&bits, &f, 4);
            PutFixed32(out, bits);
            break;
        }
        case kDouble: {
            double d = CheckNumber(L, idx, what);
            uint64_t bits;
            std::memcpy(&bits, &d, 8);
            PutFixed64(out, bits);
            break;
        }
        case kString:
        case kBytes: {
            std::string_view bytes;
            if (!ToBytes(L, idx, bytes)) {
                luaL_error(L, "string expected for field '%s', got %s", what,
                           luaL_typename(L, idx));
            }
            PutBytes(out, bytes);
            break;
        }
        default:
            luaL_error(L, "unsupported type %s at field '%s'", FieldTypeName(type), what);
    }
}

// Adds to out without clearing it, so one buffer can gather several messages.
void Encode(lua_State* L, State& state, int envIdx, const Type& type, int idx, std::string& out) {
    Encoder e{L, state, envIdx};
    // The message's own hook runs busy too: clearing the types or dropping
    // the state there would free what the encoding goes on to use.
    BusyScope busy(state);
    PushHooked(e, type, idx);
    if (!lua_istable(L, -1)) {
        luaL_error(L, "table expected, got %s", luaL_typename(L, -1));
    }
    EncodeMessage(e, type, lua_gettop(L), out);
    lua_pop(L, 1);
}

}  // namespace orv::pb
