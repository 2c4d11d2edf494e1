// The "pb" module table.

#include <cstring>
#include <string>

#include "scripting/modules/pb/Pb.h"
#include "scripting/modules/pb/State.h"
#include "scripting/modules/pb/Wire.h"

namespace orv::pb {

namespace {

// Exposes the protobuf encoder, decoder and schema queries to Lua as one module table. The
// functions get their State through CurrentState, which keeps it in the registry under this key
// and creates one when there is none. That call also pushes the state's environment table, where
// defaults and hooks are stored by type name, so functions that depend on their argument count
// take it beforehand. Load, Clear and StateFn call CheckIdle before they change anything, since a
// hook could otherwise alter types in use. Encoding and decoding are handed on to Encode and
// Decode.
constexpr const char* kCurrentKey = "pb.State.current";

// The userdata holds only a pointer, which is nulled after the delete. A second call then deletes
// null, which does nothing, and CurrentState can tell a destroyed state from a live one.
int StateGc(lua_State* L) {
    auto* state = static_cast<State**>(luaL_checkudata(L, 1, kStateMeta));
    delete *state;
    *state = nullptr;
    return 0;
}

void PushNewState(lua_State* L) {
    // The slot is filled before the metatable is attached, so the collector cannot run StateGc on
    // an uninitialised pointer.
    auto** slot = static_cast<State**>(lua_newuserdata(L, sizeof(State*)));
    *slot = new State();
    // luaL_newmetatable leaves the metatable on the stack in both cases but returns non-zero only
    // the first time, so __gc is set once.
    if (luaL_newmetatable(L, kStateMeta)) {
        lua_pushcfunction(L, StateGc);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    // The environment table ties the script-supplied tables to the userdata, so each state has its
    // own defaults and hooks and they live as long as it does.
    lua_createtable(L, 0, 3);
    for (const char* name : {"defaults", "hooks", "enchooks"}) {
        lua_newtable(L);
        lua_setfield(L, -2, name);
    }
    lua_setfenv(L, -2);
}

}  // namespace

// Leaves exactly one new value on the stack, the environment table, and stores its index in
// *index. With one script argument that index is 2, so an absent second argument would appear to
// be this table.
State& CurrentState(lua_State* L, int* index) {
    lua_getfield(L, LUA_REGISTRYINDEX, kCurrentKey);
    if (luaL_testudata(L, -1, kStateMeta) == nullptr ||
        *static_cast<State**>(lua_touserdata(L, -1)) == nullptr) {
        // Reached on first use, after pb.state(nil) has removed the current state, or when its
        // pointer has been nulled.
        lua_pop(L, 1);
        PushNewState(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kCurrentKey);
    }
    // Scripts see the environment table, which holds what they set.
    lua_getfenv(L, -1);
    // The environment takes the userdata's slot, which is why the userdata is fetched from the
    // registry once more below to reach the State pointer.
    lua_replace(L, -2);
    lua_getfield(L, LUA_REGISTRYINDEX, kCurrentKey);
    State* state = *static_cast<State**>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    *index = lua_gettop(L);
    return *state;
}

// Raises instead of returning a result, so callers need no check of their own but must call it
// before their first change.
void CheckIdle(lua_State* L, const State& state) {
    if (state.busy > 0) {
        luaL_error(L, "the types cannot change while a message is being encoded or decoded");
    }
}

namespace {

// Returns the success flag and the position that the schema loader reported.
int Load(lua_State* L) {
    std::string_view bytes = CheckBytes(L, 1);
    int env = 0;
    State& state = CurrentState(L, &env);
    CheckIdle(L, state);
    std::size_t pos = 1;
    bool ok = state.schema.Load(bytes, &pos);
    // Cached defaults may describe the old shape of a reloaded type.
    lua_newtable(L);
    // Carries over only the two general entries, which belong to no type. Every per-type entry
    // goes, including defaults a script set itself, and this happens whether or not the load
    // succeeded.
    lua_getfield(L, env, "defaults");
    for (const char* key : {"*array", "*map"}) {
        lua_getfield(L, -1, key);
        lua_setfield(L, -3, key);
    }
    lua_pop(L, 1);
    lua_setfield(L, env, "defaults");
    lua_pushboolean(L, ok);
    lua_pushinteger(L, static_cast<lua_Integer>(pos));
    return 2;
}

int LoadFile(lua_State* L) {
    int results = ReadWholeFile(L, luaL_checkstring(L, 1));
    // Any count other than 1 is passed straight back to the script as the file reader's own
    // results.
    if (results != 1) {
        return results;
    }
    // Puts the file's contents in place of its name, because Load reads its bytes from argument 1.
    lua_replace(L, 1);
    return Load(L);
}

// With no name, or nil, it drops all types, defaults and hooks; with a name, one type; with a
// second name, one field of that type. Options are left alone.
int Clear(lua_State* L) {
    int nargs = lua_gettop(L);
    int env = 0;
    State& state = CurrentState(L, &env);
    CheckIdle(L, state);
    if (nargs == 0 || lua_isnil(L, 1)) {
        state.schema.ClearAll();
        for (const char* name : {"defaults", "hooks", "enchooks"}) {
            lua_newtable(L);
            lua_setfield(L, env, name);
        }
        return 0;
    }
    const char* name = luaL_checkstring(L, 1);
    std::string full = FullName(name);
    // nargs is tested first because with a single argument index 2 holds the environment table.
    if (nargs < 2 || lua_isnil(L, 2)) {
        state.schema.Clear(full);
    } else {
        state.schema.ClearField(full, luaL_checkstring(L, 2));
    }
    // Removing just a field also discards the type's defaults and both hooks, so a script has to
    // set them again.
    for (const char* table : {"defaults", "hooks", "enchooks"}) {
        lua_getfield(L, env, table);
        lua_pushnil(L);
        lua_setfield(L, -2, full.c_str());
        lua_pop(L, 1);
    }
    return 0;
}

int EncodeFn(lua_State* L) {
    int env = 0;
    State& state = CurrentState(L, &env);
    const Type& type = CheckType(L, state, 1);
    luaL_checktype(L, 2, LUA_TTABLE);
    // A buffer as third argument receives the bytes directly and is returned in place of a new
    // string. When the argument is absent, the table found at index 3 is no buffer and the test
    // gives null.
    auto* buffer = static_cast<std::string*>(luaL_testudata(L, 3, kBufferMeta));
    if (buffer != nullptr) {
        Encode(L, state, env, type, 2, *buffer);
        lua_pushvalue(L, 3);
        return 1;
    }
    std::string out;
    Encode(L, state, env, type, 2, out);
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

// Missing or nil bytes decode as an empty message. A table given as third argument is filled and
// reused; otherwise PushMessageTable supplies a new one.
int DecodeFn(lua_State* L) {
    int nargs = lua_gettop(L);
    int env = 0;
    State& state = CurrentState(L, &env);
    const Type& type = CheckType(L, state, 1);
    std::string_view bytes;
    if (nargs >= 2 && !lua_isnil(L, 2)) {
        bytes = CheckBytes(L, 2);
    }
    if (nargs >= 3 && lua_istable(L, 3)) {
        lua_pushvalue(L, 3);
    } else {
        PushMessageTable(L, state, env, type);
    }
    int table = lua_gettop(L);
    Decode(L, state, env, type, bytes, table);
    // The outermost message's hook runs here, once Decode has returned, so it is given the filled
    // table.
    if (state.options.hooks) {
        ApplyHook(L, env, "hooks", type);
    }
    return 1;
}

const char* KindOf(const Type& type) {
    return type.isMap ? "map" : type.isEnum ? "enum" : "message";
}

// Returns the number of values pushed, which callers pass on as their Lua result count.
int PushTypeInfo(lua_State* L, const Type& type) {
    lua_pushlstring(L, type.name.data(), type.name.size());
    lua_pushlstring(L, type.basename.data(), type.basename.size());
    lua_pushstring(L, KindOf(type));
    return 3;
}

// Keeps no position between steps: it takes the first name greater than the previous one. After
// a.B, with a.A, a.B and a.C loaded, it gives a.C. Types may therefore be loaded or cleared during
// the loop, at the price of fetching the list again each step.
int TypesNext(lua_State* L) {
    int env = 0;
    State& state = CurrentState(L, &env);
    std::vector<const Type*> types = state.schema.Types();
    // The control value is the previous name; types come in name order.
    std::string previous = lua_isstring(L, 2) ? lua_tostring(L, 2) : "";
    for (const Type* type : types) {
        if (type->name > previous) {
            return PushTypeInfo(L, *type);
        }
    }
    return 0;
}

// Supplies the three values a generic for loop expects; the nil control value starts the walk from
// the first name.
int Types(lua_State* L) {
    lua_pushcfunction(L, TypesNext);
    lua_pushnil(L);
    lua_pushnil(L);
    return 3;
}

// An unknown name gives no results rather than an error, so scripts can use this to test whether a
// type is loaded.
int TypeFn(lua_State* L) {
    int env = 0;
    State& state = CurrentState(L, &env);
    const Type* type = state.schema.Find(luaL_checkstring(L, 1));
    return type == nullptr ? 0 : PushTypeInfo(L, *type);
}

const char* LabelName(int label) {
    return label == kRepeated ? "repeated" : label == kRequired ? "required" : "optional";
}

// Pushes name, number, type, default or nil, and label; a oneof member adds the oneof's name and
// index. The return value, 5 or 7, must match what was pushed.
int PushFieldInfo(lua_State* L, const Type& type, const Field& field) {
    lua_pushlstring(L, field.name.data(), field.name.size());
    lua_pushinteger(L, field.number);
    if (field.typeRef != nullptr) {
        lua_pushlstring(L, field.typeRef->name.data(), field.typeRef->name.size());
    } else {
        lua_pushstring(L, FieldTypeName(field.type));
    }
    if (field.hasDefault) {
        lua_pushlstring(L, field.defaultValue.data(), field.defaultValue.size());
    } else {
        lua_pushnil(L);
    }
    lua_pushstring(L, field.IsMap() ? "map" : LabelName(field.label));
    if (field.oneof >= 0 && field.oneof < static_cast<int>(type.oneofs.size())) {
        lua_pushstring(L, type.oneofs[static_cast<std::size_t>(field.oneof)].c_str());
        // Oneof indices start at 0 in the schema and at 1 for Lua, so index 0 is reported as 1.
        lua_pushinteger(L, field.oneof + 1);
        return 7;
    }
    return 5;
}

// Turns the previous name back into its number and returns the first field with a higher one,
// which relies on the fields being sorted by number. With fields 1, 3 and 7, the name of field 3
// leads to field 7.
int FieldsNext(lua_State* L) {
    int env = 0;
    State& state = CurrentState(L, &env);
    const Type* type = state.schema.Find(luaL_checkstring(L, 1));
    if (type == nullptr) {
        return 0;
    }
    // The control value is the previous field's name.
    uint32_t after = 0;
    if (lua_isstring(L, 2)) {
        const Field* previous = type->Find(std::string_view(lua_tostring(L, 2)));
        // If the previous field has vanished during the loop, no number exceeds UINT32_MAX and the
        // iteration ends.
        after = previous != nullptr ? previous->number : UINT32_MAX;
    }
    for (const auto& field : type->fields) {
        if (field->number > after) {
            return PushFieldInfo(L, *type, *field);
        }
    }
    return 0;
}

int Fields(lua_State* L) {
    int env = 0;
    State& state = CurrentState(L, &env);
    const Type& type = CheckType(L, state, 1);
    lua_pushcfunction(L, FieldsNext);
    // Passes the type's name rather than a pointer, so clearing the type during the loop makes the
    // next lookup fail and ends the loop instead of leaving a dangling pointer.
    lua_pushlstring(L, type.name.data(), type.name.size());
    lua_pushnil(L);
    return 3;
}

int FieldFn(lua_State* L) {
    // Must precede CurrentState, whose pushed table would otherwise pass for a missing second
    // argument.
    luaL_checkany(L, 2);
    int env = 0;
    State& state = CurrentState(L, &env);
    const Type* type = state.schema.Find(luaL_checkstring(L, 1));
    if (type == nullptr) {
        return 0;
    }
    // Only a real number selects by field number; the string "3" is looked up as a name.
    const Field* field = lua_type(L, 2) == LUA_TNUMBER
                             ? type->Find(static_cast<uint32_t>(lua_tointeger(L, 2)))
                             : type->Find(std::string_view(luaL_checkstring(L, 2)));
    return field == nullptr ? 0 : PushFieldInfo(L, *type, *field);
}

// Translates both ways: a number gives the value's name and a name gives its number. An unknown
// type, a type that is no enum, or an unknown value gives no results.
int EnumFn(lua_State* L) {
    luaL_checkany(L, 2);
    int env = 0;
    State& state = CurrentState(L, &env);
    const Type* type = state.schema.Find(luaL_checkstring(L, 1));
    if (type == nullptr || !type->isEnum) {
        return 0;
    }
    if (lua_type(L, 2) == LUA_TNUMBER) {
        const EnumValue* v = type->FindValue(static_cast<int64_t>(lua_tonumber(L, 2)));
        if (v == nullptr) {
            return 0;
        }
        lua_pushlstring(L, v->name.data(), v->name.size());
        return 1;
    }
    const EnumValue* v = type->FindValue(std::string_view(luaL_checkstring(L, 2)));
    if (v == nullptr) {
        return 0;
    }
    lua_pushnumber(L, v->number);
    return 1;
}

// With one argument it reads, with two it stores, and nil as the second removes the entry. Storing
// returns the entry that was there before.
int Defaults(lua_State* L) {
    bool set = lua_gettop(L) >= 2;
    int env = 0;
    State& state = CurrentState(L, &env);
    const char* name = luaL_checkstring(L, 1);
    std::string key;
    if (std::strcmp(name, "*array") == 0 || std::strcmp(name, "*map") == 0) {
        key = name;
    } else {
        const Type* type = state.schema.Find(name);
        if (type == nullptr) {
            return luaL_argerror(L, 1, "type not found");
        }
        // The schema's own name is the key, so different accepted spellings of a type share one
        // entry.
        key = type->name;
        if (!set) {
            PushDefaults(L, state, env, *type);
            return 1;
        }
    }
    lua_getfield(L, env, "defaults");
    lua_getfield(L, -1, key.c_str());
    if (set) {
        if (!lua_isnil(L, 2)) {
            luaL_checktype(L, 2, LUA_TTABLE);
        }
        // The old entry stays below the new value on the stack; lua_setfield pops the new one,
        // leaving the old one as the result.
        lua_pushvalue(L, 2);
        lua_setfield(L, -3, key.c_str());
    }
    return 1;
}

// Serves both hook tables. One argument only reads the hook, a function replaces it and nil
// removes it; each case returns the hook that was set before the call, so a script can restore or
// chain it.
int SetHook(lua_State* L, const char* table) {
    bool set = lua_gettop(L) >= 2;
    int env = 0;
    State& state = CurrentState(L, &env);
    const Type* type = state.schema.Find(luaL_checkstring(L, 1));
    if (type == nullptr) {
        return luaL_argerror(L, 1, "type not found");
    }
    lua_getfield(L, env, table);
    lua_getfield(L, -1, type->name.c_str());
    if (set) {
        if (!lua_isnil(L, 2) && !lua_isfunction(L, 2)) {
            return luaL_argerror(L, 2, "function expected");
        }
        lua_pushvalue(L, 2);
        lua_setfield(L, -3, type->name.c_str());
    }
    return 1;
}

int Hook(lua_State* L) {
    return SetHook(L, "hooks");
}

int EncodeHook(lua_State* L) {
    return SetHook(L, "enchooks");
}

int Option(lua_State* L) {
    // luaL_checkoption returns the position in this list and raises for an unknown name. The case
    // numbers below are these positions, so inserting or reordering a name means renumbering them.
    static const char* const kNames[] = {"enum_as_name",
                                         "enum_as_value",
                                         "int64_as_number",
                                         "int64_as_string",
                                         "int64_as_hexstring",
                                         "encode_order",
                                         "no_encode_order",
                                         "encode_default_values",
                                         "no_encode_default_values",
                                         "auto_default_values",
                                         "no_default_values",
                                         "use_default_values",
                                         "use_default_metatable",
                                         "decode_default_array",
                                         "no_decode_default_array",
                                         "decode_default_message",
                                         "no_decode_default_message",
                                         "enable_hooks",
                                         "disable_hooks",
                                         "enable_enchooks",
                                         "disable_enchooks",
                                         nullptr};
    int option = luaL_checkoption(L, 1, nullptr, kNames);
    int env = 0;
    Options& o = CurrentState(L, &env).options;
    switch (option) {
        case 0:
            o.enumAsValue = false;
            break;
        case 1:
            o.enumAsValue = true;
            break;
        case 2:
            o.int64 = Int64Mode::Number;
            break;
        case 3:
            o.int64 = Int64Mode::String;
            break;
        case 4:
            o.int64 = Int64Mode::HexString;
            break;
        case 5:
            o.encodeOrder = true;
            break;
        case 6:
            o.encodeOrder = false;
            break;
        case 7:
            o.encodeDefaults = true;
            break;
        case 8:
            o.encodeDefaults = false;
            break;
        case 9:
            o.defaults = DefaultMode::Auto;
            break;
        case 10:
            o.defaults = DefaultMode::None;
            break;
        case 11:
            o.defaults = DefaultMode::Copy;
            break;
        case 12:
            o.defaults = DefaultMode::Metatable;
            break;
        case 13:
            o.defaultArray = true;
            break;
        case 14:
            o.defaultArray = false;
            break;
        case 15:
            o.defaultMessage = true;
            break;
        case 16:
            o.defaultMessage = false;
            break;
        case 17:
            o.hooks = true;
            break;
        case 18:
            o.hooks = false;
            break;
        case 19:
            o.encodeHooks = true;
            break;
        // Only position 20, disable_enchooks, ends up here. A name appended to the list needs a
        // case of its own or it would switch encode hooks off.
        default:
            o.encodeHooks = false;
            break;
    }
    return 0;
}

// Returns the current state and, given an argument, installs another. Passing nil leaves none
// installed, so the next CurrentState call starts a fresh one. The old state survives only while
// the script keeps the returned userdata.
int StateFn(lua_State* L) {
    bool swap = lua_gettop(L) > 0;
    if (swap && !lua_isnil(L, 1)) {
        luaL_checkudata(L, 1, kStateMeta);
    }
    int env = 0;
    CheckIdle(L, CurrentState(L, &env));
    lua_getfield(L, LUA_REGISTRYINDEX, kCurrentKey);
    if (swap) {
        lua_pushvalue(L, 1);
        lua_setfield(L, LUA_REGISTRYINDEX, kCurrentKey);
    }
    return 1;
}

// Values in field-number order, as fields.
int Pack(lua_State* L) {
    // Taken before CurrentState pushes its table, which would otherwise be packed as one more
    // value.
    int top = lua_gettop(L);
    int env = 0;
    State& state = CurrentState(L, &env);
    const Type& type = CheckType(L, state, 1);
    auto* buffer = static_cast<std::string*>(luaL_testudata(L, 2, kBufferMeta));
    int first = buffer != nullptr ? 3 : 2;
    lua_newtable(L);
    int table = lua_gettop(L);
    std::size_t i = 0;
    // Arguments match fields by place in the sorted list, not by number: with fields 1, 3 and 7,
    // two values fill 1 and 3. Surplus arguments are ignored, and a nil leaves its field unset.
    for (int arg = first; arg <= top && i < type.fields.size(); ++arg, ++i) {
        lua_pushvalue(L, arg);
        lua_setfield(L, table, type.fields[i]->name.c_str());
    }
    bool order = state.options.encodeOrder;
    state.options.encodeOrder = true;
    std::string out;
    Encode(L, state, env, type, table, buffer != nullptr ? *buffer : out);
    state.options.encodeOrder = order;
    if (buffer != nullptr) {
        lua_pushvalue(L, 2);
    } else {
        lua_pushlstring(L, out.data(), out.size());
    }
    return 1;
}

// Returns one result per field in the type's field order, with nil for a field that has neither a
// value nor a default, so positions stay fixed.
int Unpack(lua_State* L) {
    int env = 0;
    State& state = CurrentState(L, &env);
    const Type& type = CheckType(L, state, 1);
    std::string_view bytes = CheckBytes(L, 2);
    PushMessageTable(L, state, env, type);
    int table = lua_gettop(L);
    Decode(L, state, env, type, bytes, table);
    // A type may have more fields than the stack slots Lua guarantees a C function, so room is
    // reserved before pushing them.
    luaL_checkstack(L, static_cast<int>(type.fields.size()), "too many fields");
    for (const auto& field : type.fields) {
        lua_getfield(L, table, field->name.c_str());
    }
    return static_cast<int>(type.fields.size());
}

}  // namespace

}  // namespace orv::pb

// With a null library name, luaL_register fills the table on top of the stack and creates no
// global, so the module is reached through the returned table.
extern "C" int luaopen_pb(lua_State* L) {
    using namespace orv::pb;
    const luaL_Reg functions[] = {
        {"load", Load},         {"loadfile", LoadFile}, {"clear", Clear},
        {"encode", EncodeFn},   {"decode", DecodeFn},   {"pack", Pack},
        {"unpack", Unpack},     {"types", Types},       {"type", TypeFn},
        {"fields", Fields},     {"field", FieldFn},     {"enum", EnumFn},
        {"defaults", Defaults}, {"hook", Hook},         {"encode_hook", EncodeHook},
        {"option", Option},     {"state", StateFn},     {"tohex", ToHex},
        {"fromhex", FromHex},   {"result", Result},     {"typefmt", TypeFmt},
        {nullptr, nullptr},
    };
    lua_newtable(L);
    luaL_register(L, nullptr, functions);
    RegisterSubmodules(L);
    return 1;
}
