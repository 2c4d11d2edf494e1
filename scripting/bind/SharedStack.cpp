/*
 * Carries shared C++ objects into Lua as userdata boxes and recognises them on the way back.
 * PushShared looks the object's address up in a cache table and builds a box only on a miss, so
 * repeated pushes give the same userdata. ToSharedBox tells such boxes from other userdata by
 * their size and a random number drawn once per process.
 */
#include "scripting/bind/SharedStack.h"

#include <new>
#include <random>

#include "scripting/bind/Registry.h"
#include "scripting/bind/StateCore.h"

namespace orv::bind {

std::uint64_t SharedBoxMagic() {
    static const std::uint64_t magic = [] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device() ^ 0x5851f42d4c957f2dull;
    }();
    return magic;
}

void PushShared(lua_State* L, std::shared_ptr<void> object, const ClassInfo* cls) {
    StateCore* core = object && cls ? StateCore::From(L) : nullptr;
    if (!core) {
        lua_pushnil(L);
        return;
    }
    // While the userdata lives it owns the object, so the address is not
    // reused for another one.
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->Bindings().SharedCacheRef());
    lua_pushlightuserdata(L, object.get());
    lua_rawget(L, -2);
    if (lua_type(L, -1) == LUA_TUSERDATA) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    // Taken before the move below, which leaves object empty.
    void* key = object.get();
    void* memory = lua_newuserdata(L, sizeof(SharedBox));
    new (memory) SharedBox{SharedBoxMagic(), std::move(object), cls};
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatable);
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, key);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

SharedBox* ToSharedBox(lua_State* L, int index) {
    auto* box = static_cast<SharedBox*>(lua_touserdata(L, index));
    // The size is checked before magic is read, so the read stays inside the block; light userdata
    // has length 0 and is turned away.
    if (!box || lua_objlen(L, index) != sizeof(SharedBox)) {
        return nullptr;
    }
    return box->magic == SharedBoxMagic() ? box : nullptr;
}

const ClassInfo* SharedClassOf(lua_State* L, const void* typeKey) {
    StateCore* core = StateCore::From(L);
    return core ? core->Bindings().FindSharedClass(typeKey) : nullptr;
}

}  // namespace orv::bind
