#pragma once
// One bound C++ callable (a function, member function, lambda or data member
// accessor) behind a Lua function. Arguments are read with Stack<T>; a wrong
// argument throws ArgError, which the dispatcher (Member.cpp) turns into a
// Lua error after every C++ frame has been left.
//
// A method's first C++ parameter is self (T& or T* of an engine class): it is
// Lua argument 1, and a destroyed self throws DestroyedError.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "scripting/bind/ObjectStack.h"
#include "scripting/bind/SharedStack.h"
#include "scripting/bind/Stack.h"

namespace orv::bind {

class Callable {
public:
    virtual ~Callable() = default;
    // Reads arguments 1..n from the stack, calls, pushes the results and
    // returns their count. Throws ArgError, DestroyedError or whatever the
    // C++ code throws.
    virtual int Call(lua_State* L) = 0;
    // Whether the nargs values on the stack suit this overload exactly.
    virtual bool Matches(lua_State* L, int nargs) const = 0;

    int MinArgs() const { return _minArgs; }
    int MaxArgs() const { return _maxArgs; }
    // Lua type names of the parameters after self, and of the result ("" for none).
    const std::vector<std::string>& ParamTypes() const { return _paramTypes; }
    const std::string& ResultType() const { return _resultType; }

protected:
    int _minArgs = 0;
    int _maxArgs = 0;
    std::vector<std::string> _paramTypes;
    std::string _resultType;
};

namespace detail {

// Signatures of free functions, member functions and lambdas, as R(P...)
// with self as the first parameter of member functions.
template <class F>
struct FnTraits;
template <class R, class... P>
struct FnTraits<R (*)(P...)> {
    using Result = R;
    using Params = std::tuple<P...>;
};
template <class R, class... P>
struct FnTraits<R (*)(P...) noexcept> : FnTraits<R (*)(P...)> {};
template <class R, class C, class... P>
struct FnTraits<R (C::*)(P...)> {
    using Result = R;
    using Params = std::tuple<C&, P...>;
};
template <class R, class C, class... P>
struct FnTraits<R (C::*)(P...) noexcept> : FnTraits<R (C::*)(P...)> {};
template <class R, class C, class... P>
struct FnTraits<R (C::*)(P...) const> {
    using Result = R;
    using Params = std::tuple<const C&, P...>;
};
template <class R, class C, class... P>
struct FnTraits<R (C::*)(P...) const noexcept> : FnTraits<R (C::*)(P...) const> {};

// Lambdas: the call operator's parameters, without the closure itself.
template <class F>
struct LambdaTraits;
template <class R, class C, class... P>
struct LambdaTraits<R (C::*)(P...) const> {
    using Result = R;
    using Params = std::tuple<P...>;
};
template <class R, class C, class... P>
struct LambdaTraits<R (C::*)(P...)> {
    using Result = R;
    using Params = std::tuple<P...>;
};
template <class F>
requires requires {
    &std::remove_cvref_t<F>::operator();
}
struct FnTraits<F> : LambdaTraits<decltype(&std::remove_cvref_t<F>::operator())> {};

template <class P>
constexpr bool IsOptionalParam = false;
template <class T>
constexpr bool IsOptionalParam<std::optional<T>> = true;

// Holds one converted argument for the duration of the call.
template <class P, bool IsSelf>
struct Arg {
    using Value = std::remove_cvref_t<P>;
    Value value;
    Arg(lua_State* L, int index) : value(StackOf<P>::Get(L, index)) {}
    decltype(auto) Get() {
        if constexpr (std::is_rvalue_reference_v<P>) {
            return std::move(value);
        } else {
            return (value);
        }
    }
    static bool Is(lua_State* L, int index) { return StackOf<P>::Is(L, index); }
    static std::string LuaName() { return StackOf<P>::LuaName(); }
};

// Engine objects by reference: required, never nil.
template <class P, bool IsSelf>
requires(
    std::is_lvalue_reference_v<P>&& EngineObject<std::remove_cvref_t<P>>) struct Arg<P, IsSelf> {
    using Object = std::remove_cvref_t<P>;
    Object* object;
    Arg(lua_State* L, int index) : object(Read(L, index)) {}
    static Object* Read(lua_State* L, int index) {
        if constexpr (IsSelf) {
            return &GetSelf<Object>(L, index);
        } else {
            Object* found = GetObject<Object>(L, index);
            if (!found) {
                throw ArgError(index, Object::StaticType().Name(),
                               lua_type(L, index) <= LUA_TNIL
                                   ? std::string("nil")
                                   : "a destroyed " + TypeNameAt(L, index));
            }
            return found;
        }
    }
    P Get() { return *object; }
    static bool Is(lua_State* L, int index) {
        return lua_type(L, index) > LUA_TNIL && Stack<Object*>::Is(L, index);
    }
    static std::string LuaName() { return Stack<Object*>::LuaName(); }
};

// Shared framework objects by reference: required, never nil.
template <class P, bool IsSelf>
requires(
    std::is_lvalue_reference_v<P>&& SharedObject<std::remove_cvref_t<P>>) struct Arg<P, IsSelf> {
    using Object = std::remove_cvref_t<P>;
    Object* object;
    Arg(lua_State* L, int index) : object(GetShared<Object>(L, index)) {
        if (!object) {
            throw ArgError(index, SharedClass<Object>::Name, TypeNameAt(L, index));
        }
    }
    P Get() { return *object; }
    static bool Is(lua_State* L, int index) {
        return lua_type(L, index) > LUA_TNIL && Stack<std::shared_ptr<Object>>::Is(L, index);
    }
    static std::string LuaName() { return SharedClass<Object>::Name; }
};

template <class Result>
int PushResult(lua_State* L, Result&& result) {
    using R = std::remove_cvref_t<Result>;
    if constexpr (requires { std::tuple_size<R>::value; }) {
        std::apply(
            [&](const auto&... values) { (StackOf<decltype(values)>::Push(L, values), ...); },
            result);
        return static_cast<int>(std::tuple_size_v<R>);
    } else {
        StackOf<Result>::Push(L, result);
        return 1;
    }
}

}  // namespace detail

template <bool IsMethod, class F, class R, class Params>
class FunctionCallable;

template <bool IsMethod, class F, class R, class... P>
class FunctionCallable<IsMethod, F, R, std::tuple<P...>> final : public Callable {
public:
    explicit FunctionCallable(F f) : _f(std::move(f)) {
        static_assert(!IsMethod || sizeof...(P) > 0, "a method takes self first");
        constexpr int count = static_cast<int>(sizeof...(P));
        _maxArgs = count;
        _minArgs = count;
        // Trailing optional parameters may be left out.
        constexpr bool optional[] = {detail::IsOptionalParam<std::remove_cvref_t<P>>..., false};
        while (_minArgs > 0 && optional[_minArgs - 1]) {
            --_minArgs;
        }
        std::size_t i = 0;
        ((IsMethod && i++ == 0 ? void() : _paramTypes.push_back(detail::Arg<P, false>::LuaName())),
         ...);
        if constexpr (!std::is_void_v<R>) {
            _resultType = StackOf<R>::LuaName();
        }
    }

    int Call(lua_State* L) override { return Invoke(L, std::index_sequence_for<P...>{}); }

    bool Matches(lua_State* L, int nargs) const override {
        if (nargs < _minArgs || nargs > _maxArgs) {
            return false;
        }
        return MatchAll(L, nargs, std::index_sequence_for<P...>{});
    }

private:
    template <std::size_t I>
    using ArgAt = detail::Arg<std::tuple_element_t<I, std::tuple<P...>>, IsMethod && I == 0>;

    template <std::size_t... I>
    bool MatchAll(lua_State* L, int nargs, std::index_sequence<I...>) const {
        (void)L;
        (void)nargs;
        return ((static_cast<int>(I) >= nargs || ArgAt<I>::Is(L, static_cast<int>(I) + 1)) && ...);
    }

    template <std::size_t... I>
    int Invoke(lua_State* L, std::index_sequence<I...>) {
        (void)L;
        // Braced initialisation reads the arguments left to right.
        std::tuple<ArgAt<I>...> args{ArgAt<I>(L, static_cast<int>(I) + 1)...};
        if constexpr (std::is_void_v<R>) {
            std::invoke(_f, std::get<I>(args).Get()...);
            return 0;
        } else {
            return detail::PushResult(L, std::invoke(_f, std::get<I>(args).Get()...));
        }
    }

    F _f;
};

// The callable for f; with IsMethod its first parameter is self.
template <bool IsMethod, class F>
std::unique_ptr<Callable> MakeCallable(F f) {
    using Traits = detail::FnTraits<F>;
    return std::make_unique<
        FunctionCallable<IsMethod, F, typename Traits::Result, typename Traits::Params>>(
        std::move(f));
}

}  // namespace orv::bind
