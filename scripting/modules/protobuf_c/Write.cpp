// Writing messages: a wmessage collects fields as the wrapper writes them
// (scalars in write order, then packed fields, then sub-messages in the
// order they were made) and leaves out optional fields at their default.

#include <cstring>
#include <map>
#include <vector>

#include "scripting/modules/pb/Wire.h"
#include "scripting/modules/protobuf_c/Env.h"

namespace orv::pbc {

namespace {

// Backs the Lua functions that build protobuf messages. A script holds a userdata box around a
// shared WMessage; a write call checks the box, looks the field up by name in the message's type
// and appends bytes that are already in wire form. A sub-message is a WMessage of its own, shared
// between its parent's child list and its own box, so what is written through that box appears
// when the parent is serialized. Both buffer functions walk this tree and leave the collected
// fields as they were, so a message can be extended and serialized again.
struct WMessage {
    std::shared_ptr<Env> env;
    const pb::Type* type = nullptr;
    std::string scalars;
    // Keyed by field number, so packed fields come out in ascending number order whatever the
    // order of the writes. An entry holds bare elements without tags.
    std::map<uint32_t, std::string> packed;
    std::vector<std::pair<const pb::Field*, std::shared_ptr<WMessage>>> children;
    std::string buffer;  // what _wmessage_buffer handed out
    // A message made from a type name has depth 0 and a child has its parent's depth plus one. The
    // limit in WMessageOf bounds the recursion of Serialize.
    int depth = 0;

    void Serialize(std::string& out) const {
        out += scalars;
        for (const auto& [number, bytes] : packed) {
            pb::PutTag(out, number, pb::kWireBytes);
            pb::PutBytes(out, bytes);
        }
        for (const auto& [field, child] : children) {
            pb::PutTag(out, field->number, pb::kWireBytes);
            // The length of a sub-message precedes its body but is known only once the body is
            // written, so the record is opened here and closed after the child has appended to the
            // same string.
            std::size_t start = pb::BeginRecord(out);
            child->Serialize(out);
            pb::EndRecord(out, start);
        }
    }
    // The registry key is the address of the buffer's data, so the entry has to go before the
    // string is cleared or refilled, as growing it may move the data.
    void Forget() {
        if (!buffer.empty()) {
            env->buffers.erase(buffer.data());
        }
        buffer.clear();
    }
    ~WMessage() { Forget(); }
};

struct WBox {
    std::shared_ptr<WMessage> message;
};

void PushWMessage(lua_State* L, std::shared_ptr<WMessage> message) {
    // Lua frees userdata memory without running C++ destructors, so the shared_ptr must be
    // released explicitly, as WDelete does.
    new (lua_newuserdata(L, sizeof(WBox))) WBox{std::move(message)};
    luaL_getmetatable(L, kWriteMeta);
    lua_setmetatable(L, -2);
}

WMessage& CheckWrite(lua_State* L, int idx) {
    auto* box = static_cast<WBox*>(luaL_testudata(L, idx, kWriteMeta));
    // The null light userdata that WNew returns for an unknown type fails the metatable test and
    // is reported here too. luaL_argerror does not return, so the dereference below needs a live
    // message.
    if (box == nullptr || !box->message) {
        luaL_argerror(L, idx, "wmessage expected (an unknown type, or deleted)");
    }
    return *box->message;
}

const pb::Field& CheckField(lua_State* L, WMessage& m) {
    const char* key = luaL_checkstring(L, 2);
    const pb::Field* field = m.type->Find(std::string_view(key));
    if (field == nullptr) {
        luaL_error(L, "no field '%s' in %s", key, m.type->name.c_str() + 1);
    }
    return *field;
}

// Optional fields at their default are left out.
bool Omitted(const pb::Field& field, bool atDefault) {
    // Required and repeated fields are written even at the default; dropping a zero from a
    // repeated field would lose an element.
    return field.label == pb::kOptional && atDefault;
}

// Expects raw in its final form: zigzag already applied, float bits in the low 32. Packed elements
// get no tag here because Serialize puts one tag and length before them all. Writing 3 and 270 to
// packed field 4 collects 03 8E 02, which goes out as 22 03 03 8E 02.
void PutValue(WMessage& m, const pb::Field& field, uint64_t raw) {
    bool packed = field.Repeated() && field.packedOption == 1;
    std::string& out = packed ? m.packed[field.number] : m.scalars;
    if (!packed) {
        pb::PutTag(out, field.number, pb::WireOf(field.type));
    }
    switch (pb::WireOf(field.type)) {
        case pb::kWire32Bit:
            pb::PutFixed32(out, static_cast<uint32_t>(raw));
            break;
        case pb::kWire64Bit:
            pb::PutFixed64(out, raw);
            break;
        default:
            pb::PutVarint(out, raw);
    }
}

// An integer in the field's own varint form.
uint64_t IntegerRaw(const pb::Field& field, int64_t v) {
    switch (field.type) {
        case pb::kSint32:
            // Zigzag in 32 bits, shifting as unsigned to avoid signed overflow: -3 gives
            // 0xFFFFFFFA ^ 0xFFFFFFFF = 5.
            return (static_cast<uint32_t>(v) << 1) ^
                   static_cast<uint32_t>(static_cast<int32_t>(v) >> 31);
        case pb::kSint64:
            return pb::ZigZag(v);
        case pb::kUint32:
        case pb::kFixed32:
            return static_cast<uint32_t>(v);
        case pb::kBool:
            return v != 0;
        default:
            // Sign extension is kept, so a negative int32 takes the ten-byte varint that protobuf
            // prescribes.
            return static_cast<uint64_t>(v);
    }
}

int WNew(lua_State* L) {
    std::shared_ptr<Env>& env = CheckEnv(L, 1);
    const pb::Type* type = env->Find(luaL_checkstring(L, 2));
    if (type == nullptr || type->isEnum) {
        lua_pushlightuserdata(L, nullptr);
        return 1;
    }
    auto message = std::make_shared<WMessage>();
    message->env = env;
    message->type = type;
    PushWMessage(L, std::move(message));
    return 1;
}

int WDelete(lua_State* L) {
    auto* box = static_cast<WBox*>(luaL_testudata(L, 1, kWriteMeta));
    if (box != nullptr) {
        // Lets go of this box's share only. A child that its parent still lists is serialized all
        // the same, and a second delete does nothing.
        box->message.reset();
    }
    return 0;
}

int WInteger(lua_State* L) {
    WMessage& m = CheckWrite(L, 1);
    const pb::Field& field = CheckField(L, m);
    auto v = static_cast<int>(luaL_checkinteger(L, 3));
    if (!Omitted(field, v == IntegerDefault(field))) {
        PutValue(m, field, IntegerRaw(field, v));
    }
    return 0;
}

int WReal(lua_State* L) {
    WMessage& m = CheckWrite(L, 1);
    const pb::Field& field = CheckField(L, m);
    double v = luaL_checknumber(L, 3);
    if (Omitted(field, v == RealDefault(field))) {
        return 0;
    }
    // PutValue takes the bit pattern, not the number: 1.5 becomes 0x3FC00000 as a float and
    // 0x3FF8000000000000 as a double.
    if (field.type == pb::kFloat) {
        auto f = static_cast<float>(v);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        PutValue(m, field, bits);
    } else {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        PutValue(m, field, bits);
    }
    return 0;
}

int WString(lua_State* L) {
    WMessage& m = CheckWrite(L, 1);
    const pb::Field& field = CheckField(L, m);
    std::size_t length = 0;
    const char* s = luaL_checklstring(L, 3, &length);
    std::string_view text(s, length);
    if (field.type == pb::kEnum) {
        const pb::EnumValue* v =
            field.typeRef != nullptr ? field.typeRef->FindValue(text) : nullptr;
        if (v == nullptr) {
            return luaL_error(L, "Write string error : %s", s);
        }
        if (!Omitted(field, v->number == IntegerDefault(field))) {
            PutValue(m, field, static_cast<uint64_t>(static_cast<int64_t>(v->number)));
        }
        return 0;
    }
    if (field.type != pb::kString && field.type != pb::kBytes) {
        return luaL_error(L, "Write string error : %s", field.name.c_str());
    }
    std::string_view fallback = field.hasDefault ? std::string_view(field.defaultValue) : "";
    if (Omitted(field, text == fallback)) {
        return 0;
    }
    // Protobuf packs only numeric types, so strings skip PutValue and its packed check.
    pb::PutTag(m.scalars, field.number, pb::kWireBytes);
    pb::PutBytes(m.scalars, text);
    return 0;
}

int WMessageOf(lua_State* L) {
    WMessage& m = CheckWrite(L, 1);
    const pb::Field& field = CheckField(L, m);
    if (field.type != pb::kMessage || field.typeRef == nullptr || !field.typeRef->Defined()) {
        return luaL_error(L, "field '%s' is not a message", field.name.c_str());
    }
    if (m.depth >= 100) {
        return luaL_error(L, "message too many levels");
    }
    auto child = std::make_shared<WMessage>();
    child->env = m.env;
    child->type = field.typeRef;
    child->depth = m.depth + 1;
    // Listing the child before it has any fields fixes its place in the output. If it stays empty,
    // it still goes out as a tag with length zero.
    m.children.emplace_back(&field, child);
    PushWMessage(L, std::move(child));
    return 1;
}

int WInt32(lua_State* L) {
    WMessage& m = CheckWrite(L, 1);
    const pb::Field& field = CheckField(L, m);
    if (!lua_islightuserdata(L, 3)) {
        return luaL_error(L, "Need a lightuserdata for int32");
    }
    // The integer travels in the pointer bits themselves; the pointer is not followed.
    auto v = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(lua_touserdata(L, 3)));
    if (!Omitted(field, v == static_cast<uint32_t>(IntegerDefault(field)))) {
        PutValue(m, field, v);
    }
    return 0;
}

int WInt64(lua_State* L) {
    WMessage& m = CheckWrite(L, 1);
    const pb::Field& field = CheckField(L, m);
    uint64_t v = 0;
    if (lua_type(L, 3) == LUA_TSTRING) {
        std::size_t length = 0;
        const char* s = lua_tolstring(L, 3, &length);
        if (length != 8) {
            return luaL_error(L, "Need an 8 length string for int64");
        }
        // The string holds the value with its low byte first: bytes 01 02 followed by six zeros
        // give 0x0201, or 513.
        for (int i = 0; i < 8; ++i) {
            v |= static_cast<uint64_t>(static_cast<uint8_t>(s[i])) << (8 * i);
        }
    } else if (lua_islightuserdata(L, 3)) {
        v = reinterpret_cast<uintptr_t>(lua_touserdata(L, 3));
    } else {
        return luaL_error(L, "Need an int64 type");
    }
    if (!Omitted(field, v == 0)) {
        PutValue(m, field, v);
    }
    return 0;
}

int WInt52(lua_State* L) {
    WMessage& m = CheckWrite(L, 1);
    const pb::Field& field = CheckField(L, m);
    double n = luaL_checknumber(L, 3);
    // Written as a negated range so that NaN fails as well. The upper bound is exclusive because
    // 2^63 does not fit, and converting an out-of-range double is undefined.
    if (!(n >= -9223372036854775808.0 && n < 9223372036854775808.0)) {
        return luaL_error(L, "number %f out of the int64 range", n);
    }
    auto v = static_cast<int64_t>(n);
    if (!Omitted(field, v == IntegerDefault(field))) {
        PutValue(m, field, IntegerRaw(field, v));
    }
    return 0;
}

int WUint52(lua_State* L) {
    WMessage& m = CheckWrite(L, 1);
    const pb::Field& field = CheckField(L, m);
    double n = luaL_checknumber(L, 3);
    if (n < 0) {
        return luaL_error(L, "negative number : %f passed to unsigned field", n);
    }
    // NaN passes the negative test above and is caught here.
    if (!(n < 18446744073709551616.0)) {
        return luaL_error(L, "number %f out of the uint64 range", n);
    }
    auto v = static_cast<uint64_t>(n);
    if (!Omitted(field, v == static_cast<uint64_t>(IntegerDefault(field)))) {
        PutValue(m, field, field.type == pb::kUint32 ? static_cast<uint32_t>(v) : v);
    }
    return 0;
}

int WBuffer(lua_State* L) {
    WMessage& m = CheckWrite(L, 1);
    // Serialize appends, so the old contents must go first. The pointer handed out earlier is
    // therefore good only until the next call on this message or its destruction.
    m.Forget();
    m.Serialize(m.buffer);
    if (m.buffer.empty()) {
        m.buffer.reserve(1);  // a distinct, live pointer even for an empty message
    }
    m.env->buffers[m.buffer.data()] = m.buffer.size();
    lua_pushlightuserdata(L, m.buffer.data());
    lua_pushinteger(L, static_cast<lua_Integer>(m.buffer.size()));
    return 2;
}

int WBufferString(lua_State* L) {
    WMessage& m = CheckWrite(L, 1);
    std::string out;
    // Lua copies the bytes, so the result does not depend on the message's lifetime and needs no
    // entry in the buffer registry.
    m.Serialize(out);
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

}  // namespace

void PushNewWMessage(lua_State* L, const std::shared_ptr<Env>& env, const pb::Type& type) {
    auto message = std::make_shared<WMessage>();
    message->env = env;
    // The type is kept by address, so it has to outlive the message.
    message->type = &type;
    PushWMessage(L, std::move(message));
}

// Takes the message, field name and bytes at stack positions 1 to 3. The bytes are stored as given
// under a length-delimited tag, with no default check, and come out among the scalars, ahead of
// sub-messages made by WMessageOf.
int WriteRawBytes(lua_State* L) {
    WMessage& m = CheckWrite(L, 1);
    const pb::Field& field = CheckField(L, m);
    std::size_t length = 0;
    const char* bytes = luaL_checklstring(L, 3, &length);
    pb::PutTag(m.scalars, field.number, pb::kWireBytes);
    pb::PutBytes(m.scalars, std::string_view(bytes, length));
    return 0;
}

const luaL_Reg kWriteFunctions[] = {
    {"_wmessage_new", WNew},
    {"_wmessage_delete", WDelete},
    {"_wmessage_integer", WInteger},
    {"_wmessage_real", WReal},
    {"_wmessage_string", WString},
    {"_wmessage_message", WMessageOf},
    {"_wmessage_int32", WInt32},
    {"_wmessage_int64", WInt64},
    {"_wmessage_int52", WInt52},
    {"_wmessage_uint52", WUint52},
    {"_wmessage_buffer", WBuffer},
    {"_wmessage_buffer_string", WBufferString},
    {nullptr, nullptr},
};

}  // namespace orv::pbc
