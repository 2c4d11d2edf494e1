#pragma once
// The runtime type record of engine classes: a name and a base, enough for
// IsA checks, type names in bundles and templates, and the type tables that
// Lua passes to generic operations. Every engine class declares its record
// with ORV_TYPE (or ORV_TYPE_ROOT for the root of a hierarchy).

#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/ObjectArena.h"

namespace orv::engine {

class Object;

class Type {
public:
    using Factory = std::shared_ptr<Object> (*)();

    Type(const char* name, const Type* base, Factory factory);
    Type(const Type&) = delete;
    Type& operator=(const Type&) = delete;

    const char* Name() const { return _name; }
    const Type* Base() const { return _base; }
    // True for this type and every type derived from it.
    bool IsA(const Type& other) const {
        for (const Type* t = this; t; t = t->_base) {
            if (t == &other) {
                return true;
            }
        }
        return false;
    }
    // A default-constructed instance, or null for abstract classes and
    // classes without a default constructor.
    std::shared_ptr<Object> CreateInstance() const { return _factory ? _factory() : nullptr; }
    bool CanCreate() const { return _factory != nullptr; }

    // A type by name. A type is known once its StaticType() has been called
    // (any use of the class does that; registration code calls it
    // explicitly). Null when unknown.
    static const Type* Find(std::string_view name);
    static std::vector<const Type*> All();

private:
    const char* _name;
    const Type* _base;
    Factory _factory;
};

namespace detail {
template <class T>
std::shared_ptr<Object> CreateOf() {
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        return MakeObject<T>();
    } else {
        return nullptr;
    }
}
// A copy made by the class's copy constructor; null when it has none.
template <class T>
std::shared_ptr<Object> CopyOf(const T& original) {
    if constexpr (!std::is_abstract_v<T> && std::is_copy_constructible_v<T>) {
        return MakeObject<T>(original);
    } else {
        (void)original;
        return nullptr;
    }
}
}  // namespace detail

}  // namespace orv::engine

// Declares the type record of an engine class derived from Base; write it
// first in the class body (it leaves the access at private). Cloning
// (Object::Instantiate) uses the class's copy constructor; a class whose
// fields need more than a member-wise copy writes its own copy constructor.
#define ORV_TYPE(Class, Base)                                                           \
public:                                                                                 \
    static const ::orv::engine::Type& StaticType() {                                    \
        static const ::orv::engine::Type type(#Class, &Base::StaticType(),              \
                                              &::orv::engine::detail::CreateOf<Class>); \
        return type;                                                                    \
    }                                                                                   \
    const ::orv::engine::Type& GetType() const override {                               \
        return StaticType();                                                            \
    }                                                                                   \
                                                                                        \
protected:                                                                              \
    std::shared_ptr<::orv::engine::Object> CloneObject() const override {               \
        return ::orv::engine::detail::CopyOf<Class>(*this);                             \
    }                                                                                   \
                                                                                        \
private:
