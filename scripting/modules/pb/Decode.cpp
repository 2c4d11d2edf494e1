// Protobuf bytes to Lua tables.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "scripting/modules/pb/State.h"
#include "scripting/modules/pb/Wire.h"

namespace orv::pb {

namespace {

// State of one Decode call, shared by reference through all nested messages. envIdx has to stay
// valid while values are pushed, so it can't be an index relative to the stack top. depth counts
// the DecodeMessage calls now active.
struct Decoder {
    lua_State* L;
    State& state;
    int envIdx;
    int depth = 0;
};

// Raises a Lua error and so doesn't come back; the returns that follow it in ReadRaw are not
// reached after a failure.
void Fail(lua_State* L, const char* what, const Reader& r) {
    luaL_error(L, "invalid %s value at offset %d", what, static_cast<int>(r.Offset()));
}

// Reads one scalar of the field type; leaves its raw bits in raw.
uint64_t ReadRaw(lua_State* L, Reader& r, int type) {
    // A copy taken before the read, so that the error gives the offset where the value starts.
    Reader at = r;
    switch (WireOf(type)) {
        case kWireVarint: {
            uint64_t v = 0;
            if (!r.Varint(v)) {
                Fail(L, "varint", at);
            }
            return v;
        }
        case kWire32Bit: {
            uint32_t v = 0;
            if (!r.Fixed32(v)) {
                Fail(L, "fixed32", at);
            }
            return v;
        }
        default: {
            uint64_t v = 0;
            if (!r.Fixed64(v)) {
                Fail(L, "fixed64", at);
            }
            return v;
        }
    }
}

// Reads a length and returns a view of that many bytes, moving the reader past them. Nothing is
// copied: the view points into the input and is valid only as long as that is.
std::string_view ReadBytes(lua_State* L, Reader& r) {
    Reader at = r;
    uint64_t length = 0;
    if (!r.Varint(length)) {
        luaL_error(L, "invalid bytes length: %d (at offset %d)", 0, static_cast<int>(at.Offset()));
    }
    // Compared while still 64 bits wide and before r.p moves, so a huge length can neither be cut
    // down nor push the pointer past the end.
    if (length > r.Left()) {
        luaL_error(L, "unfinished bytes (len %d at offset %d)", static_cast<int>(length),
                   static_cast<int>(r.Offset()));
    }
    std::string_view out(reinterpret_cast<const char*>(r.p), static_cast<std::size_t>(length));
    r.p += length;
    return out;
}

// Runs the type's hook on the value at the top of the stack, which the hook may replace. One value
// is there before and after.
void PushHooked(Decoder& d, const Type& type) {
    if (d.state.options.hooks) {
        ApplyHook(d.L, d.envIdx, "hooks", type);
    }
}

// Declared ahead because PushValue and DecodeMessage call each other for nested messages.
void DecodeMessage(Decoder& d, const Type& type, Reader r, int tableIdx);

// Pushes the name of the enum value, or the number if names are turned off, the enum type is
// unresolved or the number has no name. The hook then runs on whichever was pushed.
void PushEnum(Decoder& d, const Field& field, uint64_t raw) {
    // Protobuf writes negative enum numbers as 64-bit varints; the low 32 bits give them back, so
    // 0xFFFFFFFFFFFFFFFF becomes -1.
    auto number = static_cast<int32_t>(raw);
    const EnumValue* v = field.typeRef != nullptr && !d.state.options.enumAsValue
                             ? field.typeRef->FindValue(number)
                             : nullptr;
    if (v != nullptr) {
        lua_pushlstring(d.L, v->name.data(), v->name.size());
    } else {
        lua_pushnumber(d.L, number);
    }
    if (field.typeRef != nullptr) {
        PushHooked(d, *field.typeRef);
    }
}

// Pushes the value of one record of the field; false when the field's type
// is a placeholder and the value was skipped.
bool PushValue(Decoder& d, const Field& field, Reader& r) {
    // On true exactly one value has been added to the stack; on false nothing has, so the caller
    // must not store or pop.
    lua_State* L = d.L;
    switch (field.type) {
        case kString:
        case kBytes: {
            std::string_view bytes = ReadBytes(L, r);
            lua_pushlstring(L, bytes.data(), bytes.size());
            return true;
        }
        case kMessage: {
            // The bytes are read before the type is checked, so the reader has passed the value
            // even when it is skipped.
            std::string_view bytes = ReadBytes(L, r);
            if (field.typeRef == nullptr || !field.typeRef->Defined()) {
                return false;
            }
            // The new table stays on top and its absolute index goes to DecodeMessage, which fills
            // it in place.
            PushMessageTable(L, d.state, d.envIdx, *field.typeRef);
            DecodeMessage(
                d, *field.typeRef,
                Reader(reinterpret_cast<const uint8_t*>(bytes.data()),
                       reinterpret_cast<const uint8_t*>(bytes.data()) + bytes.size(), r.begin),
                lua_gettop(L));
            // Runs after the whole nested message is decoded, so the hook sees its complete
            // contents.
            PushHooked(d, *field.typeRef);
            return true;
        }
        case kEnum:
            PushEnum(d, field, ReadRaw(L, r, kEnum));
            return true;
        case kGroup:
            luaL_error(L, "groups are not supported (field '%s')", field.name.c_str());
            return false;
        default:
            PushScalar(L, d.state.options, field.type, ReadRaw(L, r, field.type));
            return true;
    }
}

// t[name] (an array or map table), created on first use.
void PushContainer(Decoder& d, const Field& field, int tableIdx) {
    lua_State* L = d.L;
    // A table already there is reused, so records of one field that lie apart in the input collect
    // in the same container. PushDefaults leaves repeated fields out, so it puts no shared
    // container in reach of a metatable lookup.
    lua_getfield(L, tableIdx, field.name.c_str());
    if (lua_istable(L, -1)) {
        return;
    }
    lua_pop(L, 1);
    lua_newtable(L);
    lua_getfield(L, d.envIdx, "defaults");
    lua_getfield(L, -1, field.IsMap() ? "*map" : "*array");
    // Drops the defaults table from between the new container and its metatable candidate, so both
    // are adjacent for lua_setmetatable.
    lua_remove(L, -2);
    if (lua_istable(L, -1)) {
        lua_setmetatable(L, -2);
    } else {
        lua_pop(L, 1);
    }
    // One reference is stored in the message and the other stays on the stack for the caller, who
    // has to pop it.
    lua_pushvalue(L, -1);
    lua_setfield(L, tableIdx, field.name.c_str());
}

// Decodes one map record into the field's table. The bytes 0A 01 61 10 05, for a string key and an
// int32 value, hold key "a" and value 5, and set t.a = 5.
void DecodeMapEntry(Decoder& d, const Field& field, Reader& r, int tableIdx) {
    lua_State* L = d.L;
    std::string_view bytes = ReadBytes(L, r);
    PushContainer(d, field, tableIdx);
    const Type& entry = *field.typeRef;
    const Field* keyField = entry.Find(1u);
    const Field* valueField = entry.Find(2u);
    // From here the container is at top, the key at top + 1 and the value at top + 2, which
    // matches field numbers 1 and 2.
    int top = lua_gettop(L);
    lua_pushnil(L);  // key
    lua_pushnil(L);  // value
    Reader er(reinterpret_cast<const uint8_t*>(bytes.data()),
              reinterpret_cast<const uint8_t*>(bytes.data()) + bytes.size(), r.begin);
    uint32_t number = 0;
    int wire = 0;
    while (er.Tag(number, wire)) {
        const Field* part = number == 1 ? keyField : number == 2 ? valueField : nullptr;
        // Unknown parts and parts with the wrong wire type are skipped, not reported as in
        // DecodeMessage. A skipped part later gets its zero value.
        if (part == nullptr || wire != WireOf(part->type)) {
            if (!er.Skip(wire, number)) {
                break;
            }
            continue;
        }
        if (PushValue(d, *part, er)) {
            // Overwrites the slot, so if a key or value occurs twice in one entry the last one
            // counts.
            lua_replace(L, top + static_cast<int>(number));
        }
    }
    // An absent key or value is its zero value.
    for (int i = 1; i <= 2; ++i) {
        const Field* part = i == 1 ? keyField : valueField;
        // An entry of length 0 ends up here for both parts: with a string key and an int32 value
        // it sets t[""] = 0.
        if (lua_isnil(L, top + i) && part != nullptr) {
            if (part->type == kMessage && part->typeRef != nullptr && part->typeRef->Defined()) {
                PushMessageTable(L, d.state, d.envIdx, *part->typeRef);
            } else if (part->type == kString || part->type == kBytes) {
                lua_pushliteral(L, "");
            } else if (part->type == kBool) {
                lua_pushboolean(L, 0);
            } else if (part->type == kEnum) {
                PushEnum(d, *part, 0);
            } else {
                lua_pushnumber(L, 0);
            }
            lua_replace(L, top + i);
        }
    }
    // Lua raises an error for a nil key, so such an entry is dropped. lua_rawset takes the key and
    // value off the stack.
    if (!lua_isnil(L, top + 1)) {
        lua_rawset(L, top);
    }
    // Clears the container and anything left above it, whichever way the entry ended.
    lua_settop(L, top - 1);
}

// Raises a Lua error. Callers pass their reader after the tag was read, so the offset is that of
// the value, not of the tag.
void TypeMismatch(lua_State* L, const Field& field, const Reader& at, int wire) {
    luaL_error(L, "type mismatch for %s%sfield '%s' at offset %d, %s expected for type %s, got %s",
               field.packed ? "packed " : "", field.Repeated() ? "repeated " : "",
               field.name.c_str(), static_cast<int>(at.Offset()), WireTypeName(WireOf(field.type)),
               FieldTypeName(field.type), WireTypeName(wire));
}

// Adds the fields found in r to the table at tableIdx. The reader is passed by value, so the
// caller's own position doesn't move.
void DecodeMessage(Decoder& d, const Type& type, Reader r, int tableIdx) {
    lua_State* L = d.L;
    // Limits the recursion, so deeply nested input ends in a Lua error. The count isn't lowered
    // when an error is raised, which doesn't matter because the Decoder belongs to a single Decode
    // call.
    if (++d.depth > kMaxDepth) {
        luaL_error(L, "message too many levels");
    }
    // Every nesting level keeps values on the same Lua stack, so each one asks for its own room.
    luaL_checkstack(L, 10, "message too many levels");
    uint32_t number = 0;
    int wire = 0;
    while (r.Tag(number, wire)) {
        const Field* found = type.Find(number);
        if (found == nullptr) {
            if (!r.Skip(wire, number)) {
                break;  // the rest is unreadable: keep what was decoded
            }
            continue;
        }
        const Field& field = *found;
        int expected = WireOf(field.type);
        // Tested before Repeated, because in protobuf a map is itself a repeated field of entry
        // messages and would otherwise become an array.
        if (field.IsMap()) {
            if (wire != kWireBytes) {
                TypeMismatch(L, field, r, wire);
            }
            DecodeMapEntry(d, field, r, tableIdx);
            continue;
        }
        if (field.Repeated()) {
            // Both encodings are accepted whatever the schema says, since the wire type shows
            // which was used. Strings, bytes and messages use the bytes wire type themselves, so
            // they are never taken as packed.
            bool packed = wire == kWireBytes && expected != kWireBytes;
            if (!packed && wire != expected) {
                TypeMismatch(L, field, r, wire);
            }
            PushContainer(d, field, tableIdx);
            int arrayIdx = lua_gettop(L);
            // Numbering continues after the elements already there, from earlier records or from a
            // table the caller had filled.
            int n = static_cast<int>(lua_objlen(L, arrayIdx));
            if (packed) {
                std::string_view bytes = ReadBytes(L, r);
                Reader pr(reinterpret_cast<const uint8_t*>(bytes.data()),
                          reinterpret_cast<const uint8_t*>(bytes.data()) + bytes.size(), r.begin);
                // The packed bytes 03 01 02 03 are a length of 3 and the varints 1, 2 and 3, each
                // of which becomes an array element.
                while (!pr.Done()) {
                    if (PushValue(d, field, pr)) {
                        lua_rawseti(L, arrayIdx, ++n);
                    }
                }
            } else if (PushValue(d, field, r)) {
                lua_rawseti(L, arrayIdx, ++n);
            }
            lua_pop(L, 1);
            continue;
        }
        if (wire != expected) {
            TypeMismatch(L, field, r, wire);
        }
        if (PushValue(d, field, r)) {
            // For a field that occurs more than once, the last record replaces the earlier value.
            lua_setfield(L, tableIdx, field.name.c_str());
            // A negative index means the field is in no oneof. Otherwise the oneof's name is set
            // to the name of the field just decoded, so scripts can see which member is present.
            if (field.oneof >= 0 && field.oneof < static_cast<int>(type.oneofs.size())) {
                lua_pushlstring(L, field.name.data(), field.name.size());
                lua_setfield(L, tableIdx,
                             type.oneofs[static_cast<std::size_t>(field.oneof)].c_str());
            }
        }
    }
    --d.depth;
}

void SetDefaultsCopy(lua_State* L, int defaultsIdx, int tableIdx) {
    lua_pushnil(L);
    while (lua_next(L, defaultsIdx) != 0) {
        // __index is there when the defaults table also serves as a metatable, and must not end up
        // in a message. The type is tested first because lua_tostring would change a number key in
        // place and confuse lua_next.
        if (lua_type(L, -2) == LUA_TSTRING && std::strcmp(lua_tostring(L, -2), "__index") == 0) {
            lua_pop(L, 1);
            continue;
        }
        // lua_rawset uses up a key and a value, so it gets a copy of the key; the original stays
        // on the stack for the next lua_next.
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, tableIdx);
    }
}

// Prepares the empty table on top of the stack before decoding: defaults first, then empty
// containers and nested messages as the options ask. The table is still on top at the end.
void FillMessageTable(lua_State* L, State& state, int envIdx, const Type& type,
                      std::vector<const Type*>& chain) {
    int tableIdx = lua_gettop(L);
    DefaultMode mode = state.options.defaults;
    if (mode == DefaultMode::Auto) {
        // Auto depends on the syntax: proto3 types get their defaults copied in, proto2 types get
        // none.
        mode = type.proto3 ? DefaultMode::Copy : DefaultMode::None;
    }
    if (mode == DefaultMode::Copy || mode == DefaultMode::Metatable) {
        PushDefaults(L, state, envIdx, type);
        if (mode == DefaultMode::Copy) {
            SetDefaultsCopy(L, lua_gettop(L), tableIdx);
            lua_pop(L, 1);
        } else {
            // The table may have been built before this mode was chosen.
            lua_pushliteral(L, "__index");
            lua_pushvalue(L, -2);
            lua_rawset(L, -3);
            lua_setmetatable(L, tableIdx);
        }
    }
    // Uses the resolved mode, so Auto on a proto3 type creates empty containers as well.
    bool arrays = state.options.defaultArray || (mode == DefaultMode::Copy && type.proto3);
    for (const auto& field : type.fields) {
        if (field->Repeated()) {
            if (arrays) {
                lua_newtable(L);
                lua_getfield(L, envIdx, "defaults");
                lua_getfield(L, -1, field->IsMap() ? "*map" : "*array");
                lua_remove(L, -2);
                if (lua_istable(L, -1)) {
                    lua_setmetatable(L, -2);
                } else {
                    lua_pop(L, 1);
                }
                lua_setfield(L, tableIdx, field->name.c_str());
            }
        } else if (state.options.defaultMessage && field->type == kMessage &&
                   field->typeRef != nullptr && field->typeRef->Defined() &&
                   std::find(chain.begin(), chain.end(), field->typeRef) == chain.end()) {
            // A type already on the chain would recurse forever.
            chain.push_back(field->typeRef);
            lua_newtable(L);
            FillMessageTable(L, state, envIdx, *field->typeRef, chain);
            // Only types on the current path are blocked, so two sibling fields of the same type
            // are both filled.
            chain.pop_back();
            lua_setfield(L, tableIdx, field->name.c_str());
        }
    }
}

}  // namespace

// Replaces the value on top of the stack with what the function env[table][type name] returns.
// Without such a function, or if it returns nil, the value stays as it is.
void ApplyHook(lua_State* L, int envIdx, const char* table, const Type& type) {
    lua_getfield(L, envIdx, table);
    lua_getfield(L, -1, type.name.c_str());
    lua_remove(L, -2);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    // The hook gets a second reference, so the original is still on the stack if nil comes back.
    lua_pushvalue(L, -2);
    lua_call(L, 1, 1);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
    } else {
        lua_remove(L, -2);
    }
}

void PushMessageTable(lua_State* L, State& state, int envIdx, const Type& type) {
    luaL_checkstack(L, 8, "too many levels");
    lua_newtable(L);
    // The chain starts with the type itself, so a message with a field of its own type isn't
    // expanded again inside itself.
    std::vector<const Type*> chain{&type};
    FillMessageTable(L, state, envIdx, type, chain);
}

// Decodes into an existing table without clearing it: fields not in the input keep their values
// and arrays grow. Hooks run for nested messages and enums, but not for the top-level type.
void Decode(lua_State* L, State& state, int envIdx, const Type& type, std::string_view bytes,
            int tableIdx) {
    BusyScope busy(state);
    Decoder d{L, state, envIdx};
    DecodeMessage(d, type, Reader(bytes), tableIdx);
}

// Pushes the table of default values for the type, built once and then kept under the type's name
// in env.defaults. The options in force when it is built, such as enumAsValue, are fixed in it,
// and every user gets the same table.
void PushDefaults(lua_State* L, State& state, int envIdx, const Type& type) {
    lua_getfield(L, envIdx, "defaults");
    lua_getfield(L, -1, type.name.c_str());
    if (lua_istable(L, -1)) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    lua_newtable(L);
    for (const auto& field : type.fields) {
        const Field& f = *field;
        if (f.Repeated() || f.type == kMessage || f.type == kGroup) {
            continue;
        }
        // proto2 fields appear only with an explicit default, while proto3 fields fall back to the
        // zero value of their type.
        if (!type.proto3 && !f.hasDefault) {
            continue;
        }
        // A default here would make a oneof member look set when it is not.
        if (type.proto3 && f.oneof >= 0) {
            continue;
        }
        const std::string& text = f.defaultValue;
        bool have = f.hasDefault;
        switch (f.type) {
            case kString:
            case kBytes:
                lua_pushlstring(L, text.data(), have ? text.size() : 0);
                break;
            case kBool:
                if (have && text != "true" && text != "false") {
                    // Continues the field loop, not the switch, so a bool default with any other
                    // text leaves the field out.
                    continue;
                }
                lua_pushboolean(L, have && text == "true");
                break;
            case kEnum: {
                const Type* e = f.typeRef;
                const EnumValue* v = nullptr;
                if (e != nullptr) {
                    // An explicit default is looked up by name; without one, the first declared
                    // value counts. If neither gives a value, the number 0 is used.
                    v = have ? e->FindValue(std::string_view(text))
                             : (e->values.empty() ? nullptr : &e->values.front());
                }
                if (v == nullptr) {
                    lua_pushnumber(L, 0);
                } else if (state.options.enumAsValue) {
                    lua_pushnumber(L, v->number);
                } else {
                    lua_pushlstring(L, v->name.data(), v->name.size());
                }
                break;
            }
            case kFloat:
            case kDouble:
                lua_pushnumber(L, have ? std::strtod(text.c_str(), nullptr) : 0.0);
                break;
            case kUint32:
            case kUint64:
            case kFixed32:
            case kFixed64:
                PushScalar(L, state.options, f.type,
                           have ? std::strtoull(text.c_str(), nullptr, 10) : 0);
                break;
            default: {
                int64_t v = have ? std::strtoll(text.c_str(), nullptr, 10) : 0;
                // PushScalar expects raw wire bits, as ReadRaw delivers them, so sint defaults
                // have to be zigzag-encoded first: -3 goes in as 5 and comes out as -3.
                bool zigzag = f.type == kSint32 || f.type == kSint64;
                PushScalar(L, state.options, f.type, zigzag ? ZigZag(v) : static_cast<uint64_t>(v));
            }
        }
        lua_setfield(L, -2, f.name.c_str());
    }
    // The copy is stored in the defaults table, which is then removed from below, so only the new
    // table remains on the stack.
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, type.name.c_str());
    lua_remove(L, -2);
}

}  // namespace orv::pb
