// The "protobuf.c" module table: environments, registration, type queries
// and the message functions.

#include <cstring>

#include "scripting/modules/protobuf_c/Env.h"
#include "scripting/modules/protobuf_c/ProtobufC.h"

namespace orv::pbc {

namespace {

// Drops the box's reference only. Messages and patterns hold their own shared_ptr, so the Env
// lives on until the last of them is gone. The empty pointer left behind is what CheckEnv tests.
int EnvGc(lua_State* L) {
    static_cast<EnvBox*>(luaL_checkudata(L, 1, kEnvMeta))->env.reset();
    return 0;
}

int EnvNew(lua_State* L) {
    new (lua_newuserdata(L, sizeof(EnvBox))) EnvBox{std::make_shared<Env>()};
    luaL_getmetatable(L, kEnvMeta);
    lua_setmetatable(L, -2);
    return 1;
}

int EnvRegister(lua_State* L) {
    std::shared_ptr<Env>& env = CheckEnv(L, 1);
    std::size_t length = 0;
    const char* bytes = luaL_checklstring(L, 2, &length);
    // The Lua error text is fixed; the actual reason stays in lastError, where _last_error can
    // fetch it.
    if (!env->Register(std::string_view(bytes, length))) {
        return luaL_error(L, "register fail");
    }
    return 0;
}

// Without a field name it answers whether the type exists and is a message. With one it returns
// the field's code, followed by the type name for resolved enum and message fields; an unknown
// type or field gives 0.
int EnvType(lua_State* L) {
    std::shared_ptr<Env>& env = CheckEnv(L, 1);
    const pb::Type* type = env->Find(luaL_checkstring(L, 2));
    if (lua_isnoneornil(L, 3)) {
        lua_pushboolean(L, type != nullptr && !type->isEnum);
        return 1;
    }
    const pb::Field* field =
        type != nullptr ? type->Find(std::string_view(luaL_checkstring(L, 3))) : nullptr;
    if (field == nullptr) {
        lua_pushinteger(L, 0);
        return 1;
    }
    lua_pushinteger(L, TypeCode(*field));
    if ((field->type == pb::kEnum || field->type == pb::kMessage) && field->typeRef != nullptr) {
        std::string_view name = PlainName(field->typeRef->name);
        lua_pushlstring(L, name.data(), name.size());
        return 2;
    }
    return 1;
}

int EnvEnumId(lua_State* L) {
    std::shared_ptr<Env>& env = CheckEnv(L, 1);
    const pb::Type* type = env->schema.Find(luaL_checkstring(L, 2));
    const pb::EnumValue* v = type != nullptr && type->isEnum
                                 ? type->FindValue(std::string_view(luaL_checkstring(L, 3)))
                                 : nullptr;
    // Returning no results lets the script see nil for an unknown enum or value name.
    if (v == nullptr) {
        return 0;
    }
    lua_pushinteger(L, v->number);
    return 1;
}

int LastError(lua_State* L) {
    std::shared_ptr<Env>& env = CheckEnv(L, 1);
    lua_pushlstring(L, env->lastError.data(), env->lastError.size());
    // Reading clears the error, so a second call returns "" until something fails again.
    env->lastError.clear();
    return 1;
}

// The collection guard: holds the env (and what is added to it) until it
// is collected.
int Guard(lua_State* L) {
    CheckEnv(L, 1);
    // The one-byte userdata carries no data. Its environment table holds the references, with the
    // env in slot 1, so GuardAdd appends from slot 2 on and everything is released together with
    // the guard.
    lua_newuserdata(L, 1);
    luaL_getmetatable(L, kGuardMeta);
    lua_setmetatable(L, -2);
    lua_createtable(L, 1, 0);
    lua_pushvalue(L, 1);
    lua_rawseti(L, -2, 1);
    lua_setfenv(L, -2);
    return 1;
}

int GuardAdd(lua_State* L) {
    luaL_checkudata(L, 1, kGuardMeta);
    lua_getfenv(L, 1);
    lua_pushvalue(L, 2);
    lua_rawseti(L, -2, static_cast<int>(lua_objlen(L, -2)) + 1);
    return 0;
}

int Nothing(lua_State*) {
    return 0;
}

}  // namespace

}  // namespace orv::pbc

extern "C" int luaopen_protobuf_c(lua_State* L) {
    using namespace orv::pbc;
    // The metatables are created before any function can run, because the constructors look them
    // up by name.
    luaL_newmetatable(L, kEnvMeta);
    lua_pushcfunction(L, EnvGc);
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);
    luaL_newmetatable(L, kGuardMeta);
    lua_pop(L, 1);
    for (const luaL_Reg* functions : {kReadFunctions, kWriteFunctions}) {
        luaL_newmetatable(L, functions == kReadFunctions ? kReadMeta : kWriteMeta);
        // The collector is picked by position, so the delete function has to stay the second entry
        // of each list.
        lua_pushcfunction(L, functions[1].func);  // the *_delete function
        lua_setfield(L, -2, "__gc");
        lua_pop(L, 1);
    }
    const luaL_Reg functions[] = {
        {"_env_new", EnvNew},
        {"_env_register", EnvRegister},
        {"_env_type", EnvType},
        {"_env_enum_id", EnvEnumId},
        {"_last_error", LastError},
        {"_decode", Decode},
        {"_gc", Guard},
        {"_add_pattern", GuardAdd},
        {"_add_rmessage", GuardAdd},
        {"_pattern_delete", Nothing},
        {nullptr, nullptr},
    };
    // Under 5.1 this also makes the global protobuf with its field c, as
    // protobuf.lua's `module "protobuf"` expects.
    luaL_register(L, "protobuf.c", functions);
    // A null library name adds the functions to the table on top of the stack, here the module
    // table. RegisterPatterns relies on the same table still being on top.
    luaL_register(L, nullptr, kReadFunctions);
    luaL_register(L, nullptr, kWriteFunctions);
    RegisterPatterns(L);
    return 1;
}
