#pragma once
// Conversions between C++ values and the Lua stack, one Stack<T> per type:
//   Push(L, value)  pushes exactly one value and never raises;
//   Is(L, index)    tells whether the value can be read as T (overloads);
//   Get(L, index)   reads it, or throws ArgError (the binding boundary turns
//                   that into a Lua error once no C++ frame is left to unwind);
//   LuaName()       the type's name in Lua annotations.
// Byte arrays are Lua strings; value types are tables (ValueType.h); engine
// objects are userdata (ObjectStack.h); functions and tables are references
// (LuaRef.h).

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/Bytes.h"
#include "scripting/bind/Lua.h"

namespace orv::bind {

// A value of the wrong type; index is the Lua stack index of the argument.
struct ArgError : std::runtime_error {
    ArgError(int index, std::string expected, std::string got)
        : std::runtime_error(expected + " expected, got " + got),
          index(index),
          expected(std::move(expected)),
          got(std::move(got)) {}
    int index;
    std::string expected;
    std::string got;
};

// The name of the value's type for messages: "nil", "number", ... and the
// class name for bound objects.
std::string TypeNameAt(lua_State* L, int index);

[[noreturn]] void ThrowArgError(lua_State* L, int index, std::string expected);

// Stack slots a call from C++ needs besides its arguments (handler,
// function, a helper, and room for pushing a value-type table).
inline constexpr int kCallSlots = 6;
// Lua guarantees LUA_MINSTACK free slots to every C caller; only calls with
// more arguments than that ask for room.
template <std::size_t ArgCount>
bool EnsureCallSlots(lua_State* L) {
    if constexpr (ArgCount + kCallSlots > LUA_MINSTACK) {
        return lua_checkstack(L, static_cast<int>(ArgCount) + kCallSlots) != 0;
    } else {
        (void)L;
        return true;
    }
}

// A stack index that stays put while values are pushed.
inline int AbsIndex(lua_State* L, int index) {
    return (index > 0 || index <= LUA_REGISTRYINDEX) ? index : lua_gettop(L) + index + 1;
}

template <class T, class Enable = void>
struct Stack;

template <>
struct Stack<bool> {
    static void Push(lua_State* L, bool value) { lua_pushboolean(L, value ? 1 : 0); }
    static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TBOOLEAN; }
    // nil (or no value) reads as false, as scripts expect of an omitted flag.
    static bool Get(lua_State* L, int index) {
        int type = lua_type(L, index);
        if (type == LUA_TBOOLEAN || type <= LUA_TNIL) {
            return lua_toboolean(L, index) != 0;
        }
        ThrowArgError(L, index, "boolean");
    }
    static std::string LuaName() { return "boolean"; }
};

template <class T>
requires(std::integral<T> && !std::same_as<T, bool>) struct Stack<T> {
    static void Push(lua_State* L, T value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
    static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TNUMBER; }
    // Fractions are truncated towards zero; values outside T are refused
    // rather than wrapped.
    static T Get(lua_State* L, int index) {
        if (lua_type(L, index) != LUA_TNUMBER) {
            ThrowArgError(L, index, "integer");
        }
        lua_Number n = lua_tonumber(L, index);
        // The cast truncates; the bounds keep it defined (NaN fails them too).
        constexpr lua_Number low = static_cast<lua_Number>(std::numeric_limits<T>::min());
        constexpr lua_Number high = static_cast<lua_Number>(std::numeric_limits<T>::max());
        bool inRange = sizeof(T) < 8 ? (n > low - 1.0 && n < high + 1.0) : (n >= low && n < high);
        if (!inRange) {
            throw ArgError(index, "integer in range", "number out of range");
        }
        return static_cast<T>(n);
    }
    static std::string LuaName() { return "integer"; }
};

template <std::floating_point T>
struct Stack<T> {
    static void Push(lua_State* L, T value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
    static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TNUMBER; }
    static T Get(lua_State* L, int index) {
        if (lua_type(L, index) != LUA_TNUMBER) {
            ThrowArgError(L, index, "number");
        }
        return static_cast<T>(lua_tonumber(L, index));
    }
    static std::string LuaName() { return "number"; }
};

template <class T>
requires std::is_enum_v<T>
struct Stack<T> {
    using Underlying = std::underlying_type_t<T>;
    static void Push(lua_State* L, T value) {
        Stack<Underlying>::Push(L, static_cast<Underlying>(value));
    }
    static bool Is(lua_State* L, int index) { return Stack<Underlying>::Is(L, index); }
    static T Get(lua_State* L, int index) {
        return static_cast<T>(Stack<Underlying>::Get(L, index));
    }
    static std::string LuaName() { return "integer"; }
};

// Strings: Lua strings, and numbers as Lua itself converts them.
template <>
struct Stack<std::string_view> {
    static void Push(lua_State* L, std::string_view value) {
        lua_pushlstring(L, value.data(), value.size());
    }
    static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TSTRING; }
    // The view stays valid while the value is on the stack (during the call).
    static std::string_view Get(lua_State* L, int index) {
        int type = lua_type(L, index);
        if (type != LUA_TSTRING && type != LUA_TNUMBER) {
            ThrowArgError(L, index, "string");
        }
        std::size_t size = 0;
        const char* data = lua_tolstring(L, index, &size);
        return {data, size};
    }
    static std::string LuaName() { return "string"; }
};

template <>
struct Stack<std::string> {
    static void Push(lua_State* L, const std::string& value) {
        lua_pushlstring(L, value.data(), value.size());
    }
    static bool Is(lua_State* L, int index) { return Stack<std::string_view>::Is(L, index); }
    static std::string Get(lua_State* L, int index) {
        return std::string(Stack<std::string_view>::Get(L, index));
    }
    static std::string LuaName() { return "string"; }
};

template <>
struct Stack<const char*> {
    static void Push(lua_State* L, const char* value) {
        if (value) {
            lua_pushstring(L, value);
        } else {
            lua_pushnil(L);
        }
    }
    static bool Is(lua_State* L, int index) { return Stack<std::string_view>::Is(L, index); }
    static const char* Get(lua_State* L, int index) {
        return Stack<std::string_view>::Get(L, index).data();
    }
    static std::string LuaName() { return "string"; }
};

// Byte arrays travel as Lua strings (any bytes, zeros included).
template <>
struct Stack<engine::Bytes> {
    static void Push(lua_State* L, const engine::Bytes& value) {
        lua_pushlstring(L, reinterpret_cast<const char*>(value.data()), value.size());
    }
    static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TSTRING; }
    static engine::Bytes Get(lua_State* L, int index) {
        if (lua_type(L, index) != LUA_TSTRING) {
            ThrowArgError(L, index, "string");
        }
        std::size_t size = 0;
        auto* data = reinterpret_cast<const std::uint8_t*>(lua_tolstring(L, index, &size));
        return engine::Bytes(data, data + size);
    }
    static std::string LuaName() { return "string"; }
};

// nil for an empty optional; nil or no value reads as empty.
template <class T>
struct Stack<std::optional<T>> {
    static void Push(lua_State* L, const std::optional<T>& value) {
        if (value) {
            Stack<T>::Push(L, *value);
        } else {
            lua_pushnil(L);
        }
    }
    static bool Is(lua_State* L, int index) {
        return lua_type(L, index) <= LUA_TNIL || Stack<T>::Is(L, index);
    }
    static std::optional<T> Get(lua_State* L, int index) {
        if (lua_type(L, index) <= LUA_TNIL) {
            return std::nullopt;
        }
        return Stack<T>::Get(L, index);
    }
    static std::string LuaName() { return Stack<T>::LuaName() + "?"; }
};

template <>
struct Stack<std::nullptr_t> {
    static void Push(lua_State* L, std::nullptr_t) { lua_pushnil(L); }
    static bool Is(lua_State* L, int index) { return lua_type(L, index) <= LUA_TNIL; }
    static std::nullptr_t Get(lua_State*, int) { return nullptr; }
    static std::string LuaName() { return "nil"; }
};

// Arrays: Lua sequences (1-based, up to the first nil).
template <class T>
requires(!std::same_as<T, std::uint8_t>) struct Stack<std::vector<T>> {
    static void Push(lua_State* L, const std::vector<T>& values) {
        lua_createtable(L, static_cast<int>(values.size()), 0);
        int i = 0;
        for (const auto& value : values) {
            Stack<T>::Push(L, value);
            lua_rawseti(L, -2, ++i);
        }
    }
    static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TTABLE; }
    static std::vector<T> Get(lua_State* L, int index) {
        if (lua_type(L, index) != LUA_TTABLE) {
            ThrowArgError(L, index, LuaName());
        }
        index = AbsIndex(L, index);
        std::vector<T> out;
        int count = static_cast<int>(lua_objlen(L, index));
        out.reserve(count);
        for (int i = 1; i <= count; ++i) {
            lua_rawgeti(L, index, i);
            try {
                out.push_back(Stack<T>::Get(L, -1));
            } catch (const ArgError& e) {
                lua_pop(L, 1);
                throw ArgError(index, LuaName(),
                               "a table with " + e.got + " at [" + std::to_string(i) + "]");
            }
            lua_pop(L, 1);
        }
        return out;
    }
    static std::string LuaName() { return Stack<T>::LuaName() + "[]"; }
};

// Several results of one call: the callable pushes each element; the tuple
// itself only has a name for the annotations ("a, b").
template <class... T>
struct Stack<std::tuple<T...>> {
    static std::string LuaName() {
        std::string out;
        ((out += (out.empty() ? "" : ", ") + Stack<T>::LuaName()), ...);
        return out;
    }
};

// The Stack of a parameter or result type: references and cv dropped.
template <class T>
using StackOf = Stack<std::remove_cvref_t<T>>;

}  // namespace orv::bind
