// Reading messages: _decode (a table filled field by field, sub-messages
// made by the wrapper's callback) and the rmessage readers.

#include <cstring>
#include <unordered_map>
#include <vector>

#include "scripting/modules/pb/Wire.h"
#include "scripting/modules/protobuf_c/Env.h"

namespace orv::pbc {

namespace {

// One value as it stood on the wire, before the field's type gives it meaning. Numbers go to value
// and length-delimited contents to data, which is a view into the record being read.
struct Raw {
    uint64_t value = 0;
    std::string_view data;
};

// Reads one value of the field from the record; false when malformed or
// of a wire type the field cannot take.
bool ReadValue(pb::Reader& r, const pb::Field& field, int wire, Raw& out) {
    int expected = pb::WireOf(field.type);
    if (wire != expected) {
        return false;
    }
    switch (expected) {
        case pb::kWireVarint:
            return r.Varint(out.value);
        case pb::kWire32Bit: {
            // Fixed32 needs a 32-bit target; the copy into value fills the upper half with zeros.
            uint32_t v = 0;
            bool ok = r.Fixed32(v);
            out.value = v;
            return ok;
        }
        case pb::kWire64Bit:
            return r.Fixed64(out.value);
        case pb::kWireBytes:
            return r.Bytes(out.data);
        default:
            return false;
    }
}

// Walks a message's fields in wire order; packed records of repeated
// numeric fields are expanded. fn(field, raw) returns false to stop.
template <typename Fn>
bool Walk(const pb::Type& type, std::string_view bytes, Fn&& fn) {
    // fn is called as each value is read, so fields ahead of a malformed one have already been
    // delivered when false is returned. The views in Raw point into bytes, which must outlive any
    // Raw that fn stores.
    pb::Reader r(bytes);
    while (!r.Done()) {
        uint32_t number = 0;
        int wire = 0;
        if (!r.Tag(number, wire)) {
            return false;
        }
        const pb::Field* field = type.Find(number);
        // An unknown number is skipped by its wire type, so data from a newer schema still reads.
        // A known field with the wrong wire type fails the whole walk instead.
        if (field == nullptr) {
            if (!r.Skip(wire, number)) {
                return false;
            }
            continue;
        }
        // The elements of a packed record have no tags and are read until it is used up: the bytes
        // 01 96 01 of a varint field give 1 and 150. Elements sent one by one with their own tags
        // take the ordinary path below.
        if (field->Repeated() && wire == pb::kWireBytes && pb::Packable(field->type)) {
            std::string_view packed;
            if (!r.Bytes(packed)) {
                return false;
            }
            pb::Reader pr(packed);
            while (!pr.Done()) {
                Raw raw;
                if (!ReadValue(pr, *field, pb::WireOf(field->type), raw) || !fn(*field, raw)) {
                    return false;
                }
            }
            continue;
        }
        Raw raw;
        if (!ReadValue(r, *field, wire, raw) || !fn(*field, raw)) {
            return false;
        }
    }
    return true;
}

// Gives the raw bits their signed meaning. Zigzag 3 becomes -2, and a sfixed32 of FFFFFFFF, held
// zero-extended, becomes -1 through the 32-bit cast. The remaining types are taken as 64-bit
// values.
int64_t SignedOf(const pb::Field& field, uint64_t v) {
    switch (field.type) {
        case pb::kSint32:
        case pb::kSint64:
            return pb::UnZigZag(v);
        case pb::kInt32:
        case pb::kSfixed32:
        case pb::kEnum:
            return static_cast<int32_t>(v);
        default:
            return static_cast<int64_t>(v);
    }
}

double RealOf(const pb::Field& field, uint64_t v) {
    // A float occupies only the low 32 bits of the raw value, so it is narrowed before its bits
    // are copied.
    if (field.type == pb::kFloat) {
        auto bits = static_cast<uint32_t>(v);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

// A Lua number is a double and would lose bits above 2^53, so the value travels as an eight-byte
// string, lowest byte first: 1 is 01 followed by seven zero bytes.
void PushFixed64(lua_State* L, uint64_t v) {
    char bytes[8];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<char>(v >> (8 * i));
    }
    lua_pushlstring(L, bytes, 8);
}

// The 32 bits are carried as a light userdata's pointer value. It is a number in disguise and must
// not be dereferenced.
void PushFixed32(lua_State* L, uint64_t v) {
    lua_pushlightuserdata(
        L, reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<uint32_t>(v))));
}

// A decoded message the readers index by field name.
struct RMessage {
    std::shared_ptr<Env> env;
    const pb::Type* type = nullptr;
    // The message's own copy of the input. The views stored in values point into it, so it must
    // not change once parsed.
    std::string bytes;
    // Keyed by the field's address: the Field that Lookup finds by name has to be the same object
    // Walk found by number.
    std::unordered_map<const pb::Field*, std::vector<Raw>> values;
};

// The userdata's contents. Deleting empties the pointer and leaves the userdata itself, so later
// use can be detected.
struct RBox {
    std::shared_ptr<RMessage> message;
};

void PushRMessage(lua_State* L, const std::shared_ptr<Env>& env, const pb::Type& type,
                  std::string_view bytes) {
    auto message = std::make_shared<RMessage>();
    message->env = env;
    message->type = &type;
    message->bytes = bytes;
    // Walks message->bytes and not the argument, because the stored views must point into memory
    // the message owns.
    bool ok = Walk(type, message->bytes, [&](const pb::Field& field, const Raw& raw) {
        std::vector<Raw>& list = message->values[&field];
        // A singular field that occurs more than once keeps its last value: 1 followed by 2 reads
        // as 2.
        if (!field.Repeated()) {
            list.clear();
        }
        list.push_back(raw);
        return true;
    });
    // The partly filled message is dropped, and callers recognise the failure by the nil on top of
    // the stack.
    if (!ok) {
        lua_pushnil(L);
        return;
    }
    auto* box = new (lua_newuserdata(L, sizeof(RBox))) RBox{std::move(message)};
    (void)box;
    luaL_getmetatable(L, kReadMeta);
    lua_setmetatable(L, -2);
}

RMessage& CheckRead(lua_State* L, int idx) {
    auto* box = static_cast<RBox*>(luaL_checkudata(L, idx, kReadMeta));
    if (!box->message) {
        luaL_argerror(L, idx, "rmessage already deleted");
    }
    return *box->message;
}

// The field named by the key at idx + 1 and the raw value at index idx + 2
// (nullptr when absent: the reader gives the default).
const Raw* Lookup(lua_State* L, RMessage& m, const pb::Field*& field) {
    // The positions are fixed: the message at 1, the key at 2 and an optional zero-based index at
    // 3.
    const char* key = luaL_checkstring(L, 2);
    field = m.type->Find(std::string_view(key));
    // luaL_error does not return, so after Lookup the callers may use field unchecked. It is set
    // even when the result is nullptr, because they need it to find the default.
    if (field == nullptr) {
        luaL_error(L, "no field '%s' in %s", key, m.type->name.c_str() + 1);
    }
    lua_Integer index = luaL_optinteger(L, 3, 0);
    auto it = m.values.find(field);
    // An absent field and an index out of range look the same to the caller; both lead to the
    // default.
    if (it == m.values.end() || index < 0 || static_cast<std::size_t>(index) >= it->second.size()) {
        return nullptr;
    }
    return &it->second[static_cast<std::size_t>(index)];
}

int RInteger(lua_State* L) {
    const pb::Field* field = nullptr;
    const Raw* raw = Lookup(L, CheckRead(L, 1), field);
    int64_t v = raw != nullptr ? SignedOf(*field, raw->value) : IntegerDefault(*field);
    // Reduced to 32 bits: an unsigned 4294967295 comes out as -1.
    lua_pushnumber(L, static_cast<int32_t>(v));
    return 1;
}

int RInt32(lua_State* L) {
    const pb::Field* field = nullptr;
    const Raw* raw = Lookup(L, CheckRead(L, 1), field);
    PushFixed32(L, raw != nullptr ? raw->value : static_cast<uint64_t>(IntegerDefault(*field)));
    return 1;
}

int RInt64(lua_State* L) {
    const pb::Field* field = nullptr;
    const Raw* raw = Lookup(L, CheckRead(L, 1), field);
    PushFixed64(L, raw != nullptr ? raw->value : 0);
    return 1;
}

int RInt52(lua_State* L) {
    const pb::Field* field = nullptr;
    const Raw* raw = Lookup(L, CheckRead(L, 1), field);
    int64_t v = raw != nullptr ? SignedOf(*field, raw->value) : IntegerDefault(*field);
    // A double holds integers exactly up to 2^53 in magnitude; beyond that the result is rounded.
    lua_pushnumber(L, static_cast<double>(v));
    return 1;
}

int RUint52(lua_State* L) {
    const pb::Field* field = nullptr;
    const Raw* raw = Lookup(L, CheckRead(L, 1), field);
    uint64_t v = raw != nullptr ? raw->value : static_cast<uint64_t>(IntegerDefault(*field));
    // Keeps a uint32 within its 32 bits, also when the raw varint was longer.
    if (field->type == pb::kUint32) {
        v = static_cast<uint32_t>(v);
    }
    lua_pushnumber(L, static_cast<double>(v));
    return 1;
}

int RReal(lua_State* L) {
    const pb::Field* field = nullptr;
    const Raw* raw = Lookup(L, CheckRead(L, 1), field);
    lua_pushnumber(L, raw != nullptr ? RealOf(*field, raw->value) : RealDefault(*field));
    return 1;
}

// Serves strings, bytes and enums. An enum number is translated to its value's name; an unknown
// number gives the name the field defaults to, whereas Decode leaves such a value out.
int RString(lua_State* L) {
    const pb::Field* field = nullptr;
    const Raw* raw = Lookup(L, CheckRead(L, 1), field);
    if (field->type == pb::kEnum) {
        const pb::EnumValue* v = raw != nullptr && field->typeRef != nullptr
                                     ? field->typeRef->FindValue(SignedOf(*field, raw->value))
                                     : nullptr;
        std::string name = v != nullptr ? v->name : EnumDefault(*field);
        lua_pushlstring(L, name.data(), name.size());
    } else if (raw != nullptr) {
        lua_pushlstring(L, raw->data.data(), raw->data.size());
    } else {
        // The default's text is used only when one was declared; otherwise the length 0 makes an
        // empty string.
        lua_pushlstring(L, field->defaultValue.data(),
                        field->hasDefault ? field->defaultValue.size() : 0);
    }
    return 1;
}

int RMessageOf(lua_State* L) {
    RMessage& m = CheckRead(L, 1);
    const pb::Field* field = nullptr;
    const Raw* raw = Lookup(L, m, field);
    // The type may be named by a field without having been defined by any registered file, hence
    // the Defined check as well.
    if (field->type != pb::kMessage || field->typeRef == nullptr || !field->typeRef->Defined()) {
        return luaL_error(L, "field '%s' is not a message", field->name.c_str());
    }
    // An absent sub-message is parsed from empty bytes. That succeeds with no fields, so the
    // script gets a message whose readers return defaults instead of nil. The new message copies
    // its bytes and does not depend on the parent.
    PushRMessage(L, m.env, *field->typeRef, raw != nullptr ? raw->data : std::string_view());
    return 1;
}

int RSize(lua_State* L) {
    RMessage& m = CheckRead(L, 1);
    const pb::Field* field = m.type->Find(std::string_view(luaL_checkstring(L, 2)));
    // An unknown field name counts as 0 elements here, while the value readers raise an error for
    // it.
    auto it = field != nullptr ? m.values.find(field) : m.values.end();
    lua_pushinteger(L, it == m.values.end() ? 0 : static_cast<lua_Integer>(it->second.size()));
    return 1;
}

// An unknown type, an enum or malformed bytes return no results. Leaving out the data gives an
// empty message.
int RNew(lua_State* L) {
    std::shared_ptr<Env>& env = CheckEnv(L, 1);
    const pb::Type* type = env->Find(luaL_checkstring(L, 2));
    if (type == nullptr || type->isEnum) {
        return 0;
    }
    std::string_view bytes = lua_isnoneornil(L, 3) ? std::string_view() : CheckData(L, *env, 3);
    PushRMessage(L, env, *type, bytes);
    return lua_isnil(L, -1) ? 0 : 1;
}

// Serves both as the explicit delete and as the __gc handler. Resetting an already empty pointer
// does nothing, so the two may both run.
int RDelete(lua_State* L) {
    static_cast<RBox*>(luaL_checkudata(L, 1, kReadMeta))->message.reset();
    return 0;
}

}  // namespace

void PushNewRMessage(lua_State* L, const std::shared_ptr<Env>& env, const pb::Type& type,
                     std::string_view bytes) {
    PushRMessage(L, env, type, bytes);
}

int ReadRawBytes(lua_State* L) {
    const pb::Field* field = nullptr;
    const Raw* raw = Lookup(L, CheckRead(L, 1), field);
    // Absent gives "", which parses as an empty message. A numeric field also gives "", since its
    // raw data is empty.
    if (raw == nullptr) {
        lua_pushliteral(L, "");
    } else {
        lua_pushlstring(L, raw->data.data(), raw->data.size());
    }
    return 1;
}

// The delete function must stay second, as the module installs that entry as __gc. Function finds
// entries by name and stops at the null one.
const luaL_Reg kReadFunctions[] = {
    {"_rmessage_new", RNew},         {"_rmessage_delete", RDelete},
    {"_rmessage_integer", RInteger}, {"_rmessage_int32", RInt32},
    {"_rmessage_int64", RInt64},     {"_rmessage_int52", RInt52},
    {"_rmessage_uint52", RUint52},   {"_rmessage_real", RReal},
    {"_rmessage_string", RString},   {"_rmessage_message", RMessageOf},
    {"_rmessage_size", RSize},       {nullptr, nullptr},
};

// _decode(env, fn, tbl, type, data [, len]) -> boolean
int Decode(lua_State* L) {
    // A copy of the pointer, not a reference: the callbacks run script code that may free the
    // environment during the walk.
    std::shared_ptr<Env> env = CheckEnv(L, 1);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    luaL_checktype(L, 3, LUA_TTABLE);
    const pb::Type* type = env->Find(luaL_checkstring(L, 4));
    if (type == nullptr || type->isEnum) {
        // Failure is reported as a false result with the reason in lastError, not as a Lua error.
        env->lastError = "Proto not found";
        lua_pushboolean(L, 0);
        return 1;
    }
    std::string_view bytes = CheckData(L, *env, 5);
    // Keep the bytes alive for the callbacks even if they drop the string.
    std::string owned(bytes);
    // Stack room for the working values of one field. Each field leaves the stack as it found it,
    // so the need does not grow with the message.
    luaL_checkstack(L, 8, "decode");
    // Each case pushes one Lua value, which the code after the switch stores in the table at index
    // 3. Cases that return early push nothing and leave the field unset, and the walk goes on.
    bool ok = Walk(*type, owned, [&](const pb::Field& field, const Raw& raw) {
        switch (field.type) {
            case pb::kInt32:
            case pb::kSint32:
            case pb::kInt64:
            case pb::kSint64:
                // Goes through a double, so 64-bit values are exact only up to 2^53 in magnitude.
                lua_pushnumber(L, static_cast<double>(SignedOf(field, raw.value)));
                break;
            case pb::kUint32:
            case pb::kUint64:
                lua_pushnumber(L, static_cast<double>(raw.value));
                break;
            case pb::kFloat:
            case pb::kDouble:
                lua_pushnumber(L, RealOf(field, raw.value));
                break;
            case pb::kBool:
                lua_pushboolean(L, raw.value != 0);
                break;
            case pb::kEnum: {
                const pb::EnumValue* v = field.typeRef != nullptr
                                             ? field.typeRef->FindValue(SignedOf(field, raw.value))
                                             : nullptr;
                if (v == nullptr) {
                    return true;  // a value with no name is dropped
                }
                lua_pushlstring(L, v->name.data(), v->name.size());
                break;
            }
            case pb::kString:
            case pb::kBytes:
                lua_pushlstring(L, raw.data.data(), raw.data.size());
                break;
            case pb::kFixed64:
            case pb::kSfixed64:
                PushFixed64(L, raw.value);
                break;
            case pb::kFixed32:
            case pb::kSfixed32:
                PushFixed32(L, raw.value);
                break;
            case pb::kMessage: {
                if (field.typeRef == nullptr || !field.typeRef->Defined()) {
                    return true;
                }
                std::string_view name = PlainName(field.typeRef->name);
                // The script's function gets the type name and the encoded bytes, and whatever it
                // returns becomes the field's value. Nested messages are therefore not walked
                // here; the callback decides when to decode them.
                lua_pushvalue(L, 2);
                lua_pushlstring(L, name.data(), name.size());
                lua_pushlstring(L, raw.data.data(), raw.data.size());
                lua_call(L, 2, 1);
                break;
            }
            default:
                return true;
        }
        if (field.Repeated()) {
            lua_getfield(L, 3, field.name.c_str());
            // The first element creates the list and stores it under the field's name; later ones
            // find it there. A list already in the caller's table is appended to, not replaced.
            if (!lua_istable(L, -1)) {
                lua_pop(L, 1);
                lua_newtable(L);
                lua_pushvalue(L, -1);
                lua_setfield(L, 3, field.name.c_str());
            }
            // Moves the list below the value so that rawseti can take the value from the top. The
            // length is read before the store, so the element goes right after the last one.
            lua_insert(L, -2);
            lua_rawseti(L, -2, static_cast<int>(lua_objlen(L, -2)) + 1);
            lua_pop(L, 1);
        } else {
            lua_setfield(L, 3, field.name.c_str());
        }
        return true;
    });
    // Fields read before the fault remain in the caller's table, so a false result can come with a
    // partly filled one.
    if (!ok) {
        env->lastError = "decode context error";
    }
    lua_pushboolean(L, ok);
    return 1;
}

}  // namespace orv::pbc
