#pragma once
// Framework objects that are not engine objects (an HTTP response, a clip
// request) cross into Lua as userdata holding a std::shared_ptr: Lua keeps
// the object alive while it holds it, and the same object is the same
// userdata while Lua holds it. A class opts in once, next to its binding:
//
//   template <> struct orv::bind::SharedClass<HttpResponse> {
//       static constexpr const char* Name = "HttpResponse";
//   };
//   registry.Shared<HttpResponse>("The outcome of a request.").Method(...);
//
// Shared classes have no bound base class; methods take T& (or const T&) as
// self, like engine classes.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "scripting/bind/Stack.h"

namespace orv::bind {

struct ClassInfo;

template <class T>
struct SharedClass;

template <class T>
concept SharedObject = requires {
    SharedClass<std::remove_cv_t<T>>::Name;
};

struct SharedBox {
    std::uint64_t magic;  // SharedBoxMagic() while live
    std::shared_ptr<void> owner;
    const ClassInfo* cls;
};

std::uint64_t SharedBoxMagic();
// Pushes the object's userdata (nil for null). cls must be registered.
void PushShared(lua_State* L, std::shared_ptr<void> object, const ClassInfo* cls);
SharedBox* ToSharedBox(lua_State* L, int index);
// The registered class of a shared type, by its C++ type; null when unbound.
const ClassInfo* SharedClassOf(lua_State* L, const void* typeKey);

template <class T>
const void* SharedTypeKey() {
    static const char key = 0;
    return &key;
}

// The object at index as T, or null for nil; throws ArgError for anything else.
template <SharedObject T>
T* GetShared(lua_State* L, int index) {
    if (lua_type(L, index) <= LUA_TNIL) {
        return nullptr;
    }
    SharedBox* box = ToSharedBox(L, index);
    if (!box || box->cls != SharedClassOf(L, SharedTypeKey<std::remove_cv_t<T>>())) {
        ThrowArgError(L, index, SharedClass<std::remove_cv_t<T>>::Name);
    }
    return static_cast<T*>(box->owner.get());
}

template <SharedObject T>
struct Stack<std::shared_ptr<T>> {
    using Plain = std::remove_cv_t<T>;
    static void Push(lua_State* L, const std::shared_ptr<T>& object) {
        PushShared(L, std::const_pointer_cast<Plain>(object),
                   SharedClassOf(L, SharedTypeKey<Plain>()));
    }
    static bool Is(lua_State* L, int index) {
        if (lua_type(L, index) <= LUA_TNIL) {
            return true;
        }
        SharedBox* box = ToSharedBox(L, index);
        return box && box->cls == SharedClassOf(L, SharedTypeKey<Plain>());
    }
    static std::shared_ptr<T> Get(lua_State* L, int index) {
        T* object = GetShared<T>(L, index);
        if (!object) {
            return nullptr;
        }
        return std::static_pointer_cast<T>(ToSharedBox(L, index)->owner);
    }
    static std::string LuaName() { return SharedClass<Plain>::Name; }
};

template <class T>
requires SharedObject<T>
struct Stack<T*> {
    static bool Is(lua_State* L, int index) { return Stack<std::shared_ptr<T>>::Is(L, index); }
    static T* Get(lua_State* L, int index) { return GetShared<T>(L, index); }
    static std::string LuaName() { return Stack<std::shared_ptr<T>>::LuaName(); }
};

}  // namespace orv::bind
