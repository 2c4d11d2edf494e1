#pragma once
// Engine objects in Lua: one full userdata per live object, holding a
// Ref<Object>. A weak-valued cache keyed by instance id hands out the same
// userdata while Lua still holds it, so `a == b` holds for the same object.
// A destroyed object pushes as nil; a userdata whose object died since reads
// as nil when passed back, and using it as self raises an error naming the
// type and the member.

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/Object.h"
#include "engine/Type.h"
#include "scripting/bind/Stack.h"

namespace orv::bind {

struct ClassInfo;

struct ObjectBox {
    // BoxMagic() while the box is live. Userdata are recognised as boxes by
    // their size and this value (a per-process random number that scripts
    // never see), which costs far less than a metatable lookup per call.
    std::uint64_t magic;
    engine::Ref<engine::Object> ref;
    // The registered class the object was pushed as (its nearest bound type).
    const ClassInfo* cls;
};

std::uint64_t BoxMagic();

// Self was a destroyed object.
struct DestroyedError : std::runtime_error {
    explicit DestroyedError(std::string typeName)
        : std::runtime_error("destroyed " + typeName), typeName(std::move(typeName)) {}
    std::string typeName;
};

// Pushes the object's userdata, or nil for null, destroyed or unbound objects.
void PushObject(lua_State* L, engine::Object* object);
// The box at index, or null when the value is not an engine object userdata.
ObjectBox* ToBox(lua_State* L, int index);
// The class name of a box ("Object" when unknown).
const char* BoxClassName(const ObjectBox& box);

template <class T>
concept EngineObject = std::derived_from<T, engine::Object>;

// The live object at index as T, or null for nil and destroyed objects.
template <EngineObject T>
T* GetObject(lua_State* L, int index) {
    if (lua_type(L, index) <= LUA_TNIL) {
        return nullptr;
    }
    ObjectBox* box = ToBox(L, index);
    if (!box) {
        ThrowArgError(L, index, T::StaticType().Name());
    }
    engine::Object* object = box->ref.Get();
    if (!object) {
        return nullptr;
    }
    if (!object->IsA(T::StaticType())) {
        ThrowArgError(L, index, T::StaticType().Name());
    }
    return static_cast<T*>(object);
}

// The live object at index as T for use as self; throws DestroyedError for a
// destroyed one.
template <EngineObject T>
T& GetSelf(lua_State* L, int index) {
    ObjectBox* box = ToBox(L, index);
    if (!box) {
        ThrowArgError(L, index, T::StaticType().Name());
    }
    engine::Object* object = box->ref.Get();
    if (!object) {
        throw DestroyedError(BoxClassName(*box));
    }
    if (!object->IsA(T::StaticType())) {
        ThrowArgError(L, index, T::StaticType().Name());
    }
    return *static_cast<T*>(object);
}

template <class T>
requires EngineObject<std::remove_const_t<T>>
struct Stack<T*> {
    using Object = std::remove_const_t<T>;
    static void Push(lua_State* L, T* object) {
        PushObject(L, const_cast<engine::Object*>(static_cast<const engine::Object*>(object)));
    }
    static bool Is(lua_State* L, int index) {
        if (lua_type(L, index) <= LUA_TNIL) {
            return true;
        }
        ObjectBox* box = ToBox(L, index);
        if (!box) {
            return false;
        }
        engine::Object* object = box->ref.Get();
        return !object || object->IsA(Object::StaticType());
    }
    static T* Get(lua_State* L, int index) { return GetObject<Object>(L, index); }
    static std::string LuaName() { return Object::StaticType().Name(); }
};

template <EngineObject T>
struct Stack<engine::Ref<T>> {
    static void Push(lua_State* L, const engine::Ref<T>& object) {
        Stack<T*>::Push(L, object.Get());
    }
    static bool Is(lua_State* L, int index) { return Stack<T*>::Is(L, index); }
    static engine::Ref<T> Get(lua_State* L, int index) { return GetObject<T>(L, index); }
    static std::string LuaName() { return T::StaticType().Name(); }
};

// Engine objects handed over in a shared_ptr (loaders): Lua gets the same
// weak userdata as for a raw pointer; the owner keeps the object.
template <EngineObject T>
struct Stack<std::shared_ptr<T>> {
    static void Push(lua_State* L, const std::shared_ptr<T>& object) {
        Stack<T*>::Push(L, object.get());
    }
    static bool Is(lua_State* L, int index) { return Stack<T*>::Is(L, index); }
    static std::shared_ptr<T> Get(lua_State* L, int index) {
        T* object = GetObject<T>(L, index);
        return object ? std::static_pointer_cast<T>(object->shared_from_this()) : nullptr;
    }
    static std::string LuaName() { return T::StaticType().Name(); }
};

// Engine types as Lua sees them: the bound class table (as generic
// operations take a type), or a type name.
template <>
struct Stack<const engine::Type*> {
    static void Push(lua_State* L, const engine::Type* type);
    static bool Is(lua_State* L, int index);
    static const engine::Type* Get(lua_State* L, int index);
    static std::string LuaName() { return "table"; }
};

}  // namespace orv::bind
