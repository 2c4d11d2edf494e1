#pragma once
// The fluent form of class registration:
//
//   registry.Class<SceneObject>("SceneObject", "A node of the scene.")
//       .Method("SetActive", &SceneObject::SetActive, "Activates or deactivates it.")
//       .Property("tag", &SceneObject::Tag, &SceneObject::SetTag, "The tag.")
//       .ReadOnly("activeSelf", &SceneObject::ActiveSelf, "Whether it is active itself.")
//       .Static("Find", &SceneObject::Find, "The object with a name or path.");
//
// Registering a name again adds an overload (chosen by argument count and
// types, in registration order). Every member carries a one-line doc.

#include <string_view>
#include <type_traits>
#include <utility>

#include "scripting/bind/Callable.h"
#include "scripting/bind/Registry.h"
#include "scripting/bind/SharedStack.h"

namespace orv::bind {

template <class T>
class ClassBuilder {
public:
    ClassBuilder(Registry& registry, ClassInfo& cls) : _registry(registry), _cls(cls) {}

    // A method: a member function of T, or a callable taking T& (or T*) first.
    template <class F>
    ClassBuilder& Method(std::string_view name, F f, std::string_view doc) {
        static_assert(!std::is_void_v<T>, "static classes have no methods");
        Add(name, MemberKind::Method, doc, MakeCallable<true>(std::move(f)));
        return *this;
    }
    // A read-write property: a data member, or a getter and a setter.
    template <class G, class S>
    ClassBuilder& Property(std::string_view name, G getter, S setter, std::string_view doc) {
        static_assert(!std::is_void_v<T>, "static classes have no properties");
        Add(name, MemberKind::Getter, doc, MakeCallable<true>(std::move(getter)));
        Add(name, MemberKind::Setter, doc, MakeCallable<true>(std::move(setter)));
        return *this;
    }
    template <class M, class C>
    ClassBuilder& Property(std::string_view name, M C::*field,
                           std::string_view doc) requires(!std::is_function_v<M>) {
        return Property(
            name, [field](const C& self) -> const M& { return self.*field; },
            [field](C& self, const M& value) { self.*field = value; }, doc);
    }
    template <class G>
    ClassBuilder& ReadOnly(std::string_view name, G getter, std::string_view doc) {
        static_assert(!std::is_void_v<T>, "static classes have no properties");
        Add(name, MemberKind::Getter, doc, MakeCallable<true>(std::move(getter)));
        return *this;
    }

    template <class F>
    ClassBuilder& Static(std::string_view name, F f, std::string_view doc) {
        Add(name, MemberKind::Static, doc, MakeCallable<false>(std::move(f)));
        return *this;
    }
    template <class G, class S>
    ClassBuilder& StaticProperty(std::string_view name, G getter, S setter, std::string_view doc) {
        Add(name, MemberKind::StaticGetter, doc, MakeCallable<false>(std::move(getter)));
        Add(name, MemberKind::StaticSetter, doc, MakeCallable<false>(std::move(setter)));
        return *this;
    }
    template <class G>
    ClassBuilder& StaticReadOnly(std::string_view name, G getter, std::string_view doc) {
        Add(name, MemberKind::StaticGetter, doc, MakeCallable<false>(std::move(getter)));
        return *this;
    }
    // A value stored once in the class table.
    template <class V>
    ClassBuilder& Constant(std::string_view name, const V& value, std::string_view doc) {
        StackOf<V>::Push(_registry.L(), value);
        _registry.SetConstant(_cls, name, StackOf<V>::LuaName(), doc);
        return *this;
    }

    const ClassInfo& Info() const { return _cls; }

private:
    void Add(std::string_view name, MemberKind kind, std::string_view doc,
             std::unique_ptr<Callable> callable) {
        _registry.AddMember(_cls, name, kind, doc, std::move(callable));
    }

    Registry& _registry;
    ClassInfo& _cls;
};

class EnumBuilder {
public:
    EnumBuilder(Registry& registry, ClassInfo& cls) : _registry(registry), _cls(cls) {}
    // Values need no doc line of their own; the enum's doc covers them.
    EnumBuilder& Value(std::string_view name, long long value, std::string_view doc = {}) {
        lua_pushnumber(_registry.L(), static_cast<lua_Number>(value));
        _registry.SetConstant(_cls, name, "integer", doc);
        return *this;
    }

private:
    Registry& _registry;
    ClassInfo& _cls;
};

template <class T>
ClassBuilder<T> Registry::Class(std::string_view name, std::string_view doc) {
    static_assert(EngineObject<T>, "bound instance classes are engine objects");
    return ClassBuilder<T>(*this, NewClass(name, doc, &T::StaticType(), Kind::Engine));
}

template <class T>
ClassBuilder<T> Registry::Shared(std::string_view doc) {
    static_assert(SharedObject<T>, "declare SharedClass<T> first");
    return ClassBuilder<T>(*this, NewSharedClass(SharedClass<T>::Name, doc, SharedTypeKey<T>()));
}

inline ClassBuilder<void> Registry::StaticClass(std::string_view name, std::string_view doc) {
    return ClassBuilder<void>(*this, NewClass(name, doc, nullptr, Kind::Static));
}

}  // namespace orv::bind
