/*
 * Carries engine objects and engine types across the Lua stack. PushObject finds the nearest bound
 * class, then asks the state's cache for a userdata with the object's instance id, and builds an
 * ObjectBox only on a miss. ToBox is the way back: it turns a stack slot into a box or null. Types
 * travel as class tables, which the Registry maps in both directions.
 */
#include "scripting/bind/ObjectStack.h"

#include <new>
#include <random>

#include "scripting/bind/BindInternal.h"
#include "scripting/bind/Registry.h"
#include "scripting/bind/StateCore.h"

namespace orv::bind {

std::uint64_t BoxMagic() {
    static const std::uint64_t magic = [] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device() ^ 0x9e3779b97f4a7c15ull;
    }();
    return magic;
}

void PushObject(lua_State* L, engine::Object* object) {
    // A null or destroyed object leaves core null, and that leaves cls null, so these cases share
    // the nil path with unbound types.
    StateCore* core = object && !object->Destroyed() ? StateCore::From(L) : nullptr;
    const ClassInfo* cls = core ? core->Bindings().FindClass(&object->GetType()) : nullptr;
    if (!cls) {
        lua_pushnil(L);
        return;
    }
    // Instance ids are never reused, so a cached userdata is this object's.
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->Bindings().ObjectCacheRef());
    lua_pushnumber(L, static_cast<lua_Number>(object->GetInstanceID()));
    lua_rawget(L, -2);
    if (lua_type(L, -1) == LUA_TUSERDATA) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    void* memory = lua_newuserdata(L, sizeof(ObjectBox));
    // Built before the metatable goes on, so __gc cannot meet an unconstructed box.
    new (memory) ObjectBox{BoxMagic(), engine::Ref<engine::Object>(object), cls};
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatable);
    lua_setmetatable(L, -2);
    lua_pushnumber(L, static_cast<lua_Number>(object->GetInstanceID()));
    lua_pushvalue(L, -2);
    // The stack is cache, box, id, box here, so -4 is the cache. Removing the cache afterwards
    // leaves just the box.
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

ObjectBox* ToBox(lua_State* L, int index) {
    // Light userdata have no length, so they fail the size test.
    auto* box = static_cast<ObjectBox*>(lua_touserdata(L, index));
    // The size is checked before magic is read, so a smaller foreign userdata is not read past its
    // end.
    if (!box || lua_objlen(L, index) != sizeof(ObjectBox)) {
        return nullptr;
    }
    return box->magic == BoxMagic() ? box : nullptr;
}

const char* BoxClassName(const ObjectBox& box) {
    return box.cls ? box.cls->name.c_str() : "Object";
}

void Stack<const engine::Type*>::Push(lua_State* L, const engine::Type* type) {
    StateCore* core = type ? StateCore::From(L) : nullptr;
    const ClassInfo* cls = core ? core->Bindings().FindClass(type->Name()) : nullptr;
    // Only the exact type counts; unlike PushObject, this does not fall back to a registered base.
    if (cls && cls->engineType == type) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, cls->classTable);
    } else {
        lua_pushnil(L);
    }
}

bool Stack<const engine::Type*>::Is(lua_State* L, int index) {
    int type = lua_type(L, index);
    // Any string passes, even an unknown type name; Get is where that throws.
    if (type == LUA_TSTRING) {
        return true;
    }
    StateCore* core = type == LUA_TTABLE ? StateCore::From(L) : nullptr;
    return core && core->Bindings().EngineTypeOfClassTable(L, index);
}

const engine::Type* Stack<const engine::Type*>::Get(lua_State* L, int index) {
    int type = lua_type(L, index);
    const engine::Type* found = nullptr;
    if (type == LUA_TSTRING) {
        found = engine::Type::Find(lua_tostring(L, index));
    } else if (type == LUA_TTABLE) {
        if (StateCore* core = StateCore::From(L)) {
            found = core->Bindings().EngineTypeOfClassTable(L, index);
        }
    }
    if (!found) {
        throw ArgError(index, "engine type (class table or type name)",
                       type == LUA_TSTRING
                           ? "unknown type '" + std::string(lua_tostring(L, index)) + "'"
                           : TypeNameAt(L, index));
    }
    return found;
}

}  // namespace orv::bind
