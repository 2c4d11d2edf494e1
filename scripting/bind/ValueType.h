#pragma once
// Value types (vectors, colours, rectangles, ...) cross into Lua as plain
// tables of their fields, copied both ways: {x = 1, y = 2, z = 3}. A type is
// declared once with ValueTraits:
//
//   template <> struct ValueTraits<Vector3> {
//       static constexpr const char* Name = "Vector3";
//       static constexpr auto Fields = std::make_tuple(
//           MakeField("x", &Vector3::x), MakeField("y", &Vector3::y), ...);
//   };
//
// A table pushed to Lua gets the metatable that scripts registered for the
// type's name (Registry::SetValueMetatable), so Lua-side math classes can
// give the tables their operations. Reading requires every field.

#include <string>
#include <tuple>

#include "scripting/bind/Stack.h"

namespace orv::bind {

template <class T>
struct ValueTraits;

template <class T, class M>
struct Field {
    const char* name;
    M T::*member;
};
template <class T, class M>
constexpr Field<T, M> MakeField(const char* name, M T::*member) {
    return {name, member};
}

template <class T>
concept BoundValueType = requires {
    ValueTraits<T>::Name;
    ValueTraits<T>::Fields;
};

// Sets the metatable registered for a value type's name on the table at the
// top, if scripts registered one.
void ApplyValueMetatable(lua_State* L, const char* typeName);

template <BoundValueType T>
struct Stack<T> {
    static void Push(lua_State* L, const T& value) {
        constexpr int count = std::tuple_size_v<decltype(ValueTraits<T>::Fields)>;
        lua_createtable(L, 0, count);
        std::apply(
            [&](const auto&... field) {
                ((StackOf<decltype(value.*(field.member))>::Push(L, value.*(field.member)),
                  lua_setfield(L, -2, field.name)),
                 ...);
            },
            ValueTraits<T>::Fields);
        ApplyValueMetatable(L, ValueTraits<T>::Name);
    }
    static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TTABLE; }
    static T Get(lua_State* L, int index) {
        if (lua_type(L, index) != LUA_TTABLE) {
            ThrowArgError(L, index, ValueTraits<T>::Name);
        }
        index = AbsIndex(L, index);
        T value{};
        std::apply([&](const auto&... field) { (ReadField(L, index, value, field), ...); },
                   ValueTraits<T>::Fields);
        return value;
    }
    static std::string LuaName() { return ValueTraits<T>::Name; }

private:
    template <class M>
    static void ReadField(lua_State* L, int index, T& value, const Field<T, M>& field) {
        lua_getfield(L, index, field.name);
        if (!Stack<M>::Is(L, -1)) {
            std::string got = TypeNameAt(L, -1);
            lua_pop(L, 1);
            throw ArgError(index, ValueTraits<T>::Name,
                           "a table whose '" + std::string(field.name) + "' is " + got);
        }
        value.*(field.member) = Stack<M>::Get(L, -1);
        lua_pop(L, 1);
    }
};

}  // namespace orv::bind
