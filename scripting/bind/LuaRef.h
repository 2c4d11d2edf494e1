#pragma once
// References from C++ to Lua values (functions, tables) that know the state
// they belong to. Copies share one registry slot, released when the last copy
// goes. Once the state is disposed a reference is empty: it is never pushed,
// called or released into a dead state. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "scripting/bind/Stack.h"
#include "scripting/bind/StateCore.h"

namespace orv::bind {

class LuaRef {
public:
    LuaRef() = default;
    // References the value at index (nil and no value give an empty reference).
    LuaRef(lua_State* L, int index);

    // True while the value is referenced and its state is alive.
    bool Valid() const { return _handle && !_handle->state.expired() && !_handle->core->Closing(); }
    explicit operator bool() const { return Valid(); }
    void Reset() { _handle.reset(); }

    // Pushes the value onto the state's main stack and returns that stack, or
    // pushes nothing and returns null when the reference is not valid.
    lua_State* Push() const;
    // Pushes the value onto L (a stack of the same state); nil if invalid.
    void PushOnto(lua_State* L) const;

    // Same state and same Lua value.
    bool operator==(const LuaRef& other) const;

    // For hot paths that push the value among others: the live state's core
    // (null when the reference is not valid), and the push itself.
    StateCore* LiveCore() const { return Live(); }
    void PushInto(lua_State* L) const { lua_rawgeti(L, LUA_REGISTRYINDEX, Slot()); }

protected:
    // The live state, or null. No atomic reference count on this path: the
    // caller holds a StateCore::Entry while it uses the state.
    StateCore* Live() const { return Valid() ? _handle->core : nullptr; }
    int Slot() const { return _handle ? _handle->slot : LUA_NOREF; }

private:
    struct Handle {
        std::weak_ptr<StateCore> state;
        StateCore* core = nullptr;  // valid while state has not expired
        int slot = LUA_NOREF;
        ~Handle();
    };
    std::shared_ptr<Handle> _handle;
};

class LuaFunction : public LuaRef {
public:
    using LuaRef::LuaRef;

    // Calls the function protected. An error goes to the state's error sink;
    // an invalid reference calls nothing. True when the call ran and returned.
    template <class... A>
    bool Call(const A&... args) const {
        StateCore* core = Live();
        if (!core) {
            return false;
        }
        StateCore::Entry entry(core);
        lua_State* L = core->L();
        int top = lua_gettop(L);
        if (!EnsureCallSlots<sizeof...(A)>(L)) {
            return {};
        }
        // Handler first, then the function: no stack shuffling per call.
        lua_rawgeti(L, LUA_REGISTRYINDEX, core->TracebackRef());
        lua_rawgeti(L, LUA_REGISTRYINDEX, Slot());
        (StackOf<A>::Push(L, args), ...);
        bool ok = lua_pcall(L, static_cast<int>(sizeof...(A)), 0, top + 1) == 0;
        if (!ok) {
            ReportFailedCall(*core, L);
        }
        lua_settop(L, top);
        return ok;
    }

    // Calls and reads the first result as R; empty when the call failed or
    // the result is not an R (which is reported as an error too).
    template <class R, class... A>
    std::optional<R> Invoke(const A&... args) const {
        StateCore* core = Live();
        if (!core) {
            return std::nullopt;
        }
        StateCore::Entry entry(core);
        lua_State* L = core->L();
        int top = lua_gettop(L);
        if (!EnsureCallSlots<sizeof...(A)>(L)) {
            return {};
        }
        lua_rawgeti(L, LUA_REGISTRYINDEX, Slot());
        (StackOf<A>::Push(L, args), ...);
        std::optional<R> result;
        if (ProtectedCall(*core, L, static_cast<int>(sizeof...(A)), 1)) {
            result = ReadResult<R>(*core, L);
        }
        lua_settop(L, top);
        return result;
    }

private:
    template <class R>
    static std::optional<R> ReadResult(StateCore& core, lua_State* L) {
        try {
            return Stack<R>::Get(L, -1);
        } catch (const ArgError& e) {
            core.Report({"bad result of a Lua function (" + std::string(e.what()) + ")", {}});
            return std::nullopt;
        }
    }
};

class LuaTable : public LuaRef {
public:
    LuaTable() = default;
    // References the table at index; any other value gives an empty reference.
    LuaTable(lua_State* L, int index)
        : LuaRef(lua_type(L, index) == LUA_TTABLE ? LuaRef(L, index) : LuaRef()) {}

    // The function stored under name, or an empty reference.
    LuaFunction GetFunction(std::string_view name) const;
    // Calls table[name](table, args...) when it is a function; a missing
    // function is skipped silently (false). Errors go to the sink.
    template <class... A>
    bool CallMethod(std::string_view name, const A&... args) const {
        StateCore* core = Live();
        if (!core) {
            return false;
        }
        StateCore::Entry entry(core);
        lua_State* L = core->L();
        int top = lua_gettop(L);
        if (!EnsureCallSlots<sizeof...(A)>(L)) {
            return {};
        }
        // Fast path: the function is in the table itself, or the table has
        // no metatable that could supply one.
        lua_rawgeti(L, LUA_REGISTRYINDEX, Slot());  // a table: see the constructor
        lua_pushlstring(L, name.data(), name.size());
        lua_rawget(L, -2);
        if (lua_type(L, -1) == LUA_TFUNCTION) {
            // [table, function] -> [handler, function, table]
            lua_rawgeti(L, LUA_REGISTRYINDEX, core->TracebackRef());
            lua_insert(L, top + 1);
            lua_insert(L, top + 2);
            (StackOf<A>::Push(L, args), ...);
            bool ok = lua_pcall(L, static_cast<int>(sizeof...(A)) + 1, 0, top + 1) == 0;
            if (!ok) {
                ReportFailedCall(*core, L);
            }
            lua_settop(L, top);
            return ok;
        }
        bool mayInherit = lua_type(L, -1) <= LUA_TNIL && lua_getmetatable(L, -2);
        lua_settop(L, top);
        if (!mayInherit) {
            return false;
        }
        // The lookup may run __index: do it inside the protected call.
        lua_rawgeti(L, LUA_REGISTRYINDEX, Slot());
        lua_pushlstring(L, name.data(), name.size());
        (StackOf<A>::Push(L, args), ...);
        bool called = false;
        bool ok = ProtectedMethodCall(L, static_cast<int>(sizeof...(A)), called);
        lua_settop(L, top);
        return ok && called;
    }
};

// A reference of one Lua type (nil allowed) on the stack.
template <class Ref, int LuaType>
struct RefStack {
    static_assert(LuaType == LUA_TFUNCTION || LuaType == LUA_TTABLE);
    static constexpr const char* kName = LuaType == LUA_TFUNCTION ? "function" : "table";

    static void Push(lua_State* L, const Ref& ref) { ref.PushOnto(L); }
    static bool Is(lua_State* L, int index) {
        int type = lua_type(L, index);
        return type == LuaType || type <= LUA_TNIL;
    }
    static Ref Get(lua_State* L, int index) {
        if (!Is(L, index)) {
            ThrowArgError(L, index, kName);
        }
        return Ref(L, index);
    }
    static std::string LuaName() { return kName; }
};

template <>
struct Stack<LuaFunction> : RefStack<LuaFunction, LUA_TFUNCTION> {};

template <>
struct Stack<LuaTable> : RefStack<LuaTable, LUA_TTABLE> {};

// Script functions as framework callbacks (delegates): the callback holds a
// reference to the function, calls it protected and does nothing once the
// state is gone; a non-void result that is missing or of the wrong type
// reads as R{}. nil gives an empty callback. Framework callbacks are not
// pushed into Lua.
template <class R, class... A>
struct Stack<std::function<R(A...)>> {
    static bool Is(lua_State* L, int index) { return Stack<LuaFunction>::Is(L, index); }
    static std::function<R(A...)> Get(lua_State* L, int index) {
        LuaFunction f = Stack<LuaFunction>::Get(L, index);
        if (!f) {
            return {};
        }
        return [f = std::move(f)](A... args) -> R {
            if constexpr (std::is_void_v<R>) {
                f.Call(args...);
            } else {
                return f.template Invoke<R>(args...).value_or(R{});
            }
        };
    }
    static std::string LuaName() { return "function"; }
};

}  // namespace orv::bind
