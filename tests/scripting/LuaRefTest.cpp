/*
 * Checks the C++ handles to Lua values: functions and tables held from C++, and script functions
 * converted to std::function. The tests fetch a value from a state, call it, and look at three
 * outcomes: a result, a quiet false for something missing, or an error delivered to the state's
 * sink. Several then dispose or delete the state while handles still exist, because a handle may
 * outlive its state and must then refuse to run. Most use LuaTestState, which collects the sink's
 * errors; tests that need to control the state's lifetime or sink directly create a LuaState
 * themselves.
 */
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "scripting/bind/LuaState.h"
#include "tests/scripting/LuaTestState.h"

namespace orv {
namespace {

using bind::LuaFunction;
using bind::LuaTable;

TEST(LuaRefTest, FunctionsAreCalledWithArgumentsAndResults) {
    test::LuaTestState lua;
    lua.Run(
        "seen = ''; function record(a, b, c) seen = a .. tostring(b) .. tostring(c) end "
        "function twice(n) return n * 2 end");
    EXPECT_TRUE(lua.state.GetFunction("record").Call(std::string("x"), 5, true));
    EXPECT_EQ(lua.Eval("seen"), "x5true");
    EXPECT_EQ(lua.state.GetFunction("twice").Invoke<int>(21), std::optional<int>(42));
    // A missing global is not an error: the handle tests false, the call returns false, and the
    // sink stays empty, as the last check confirms.
    EXPECT_FALSE(lua.state.GetFunction("missing"));
    EXPECT_FALSE(lua.state.CallGlobal("missing", 1));
    EXPECT_TRUE(lua.errors.empty());
}

TEST(LuaRefTest, ErrorsInCallsReachTheSinkWithTraceback) {
    test::LuaTestState lua;
    lua.Run("function inner() error('boom') end\nfunction outer() inner() end");
    // Compared again after the failed call: neither the error nor its traceback may be left on the
    // Lua stack, or repeated failures would make it grow.
    int top = lua_gettop(lua.state.L());
    EXPECT_FALSE(lua.state.CallGlobal("outer"));
    ASSERT_EQ(lua.errors.size(), 1u);
    EXPECT_EQ(lua.errors[0].message, "test:1: boom");
    EXPECT_EQ(lua.errors[0].stackTrace.rfind("stack traceback:", 0), 0u);
    EXPECT_NE(lua.errors[0].stackTrace.find("in function 'inner'"), std::string::npos)
        << lua.errors[0].stackTrace;
    EXPECT_EQ(lua_gettop(lua.state.L()), top);

    // Non-string error objects, syntax errors and wrong result types too.
    lua.Run("function throwsTable() error({}) end function returnsText() return 'x' end");
    lua.state.CallGlobal("throwsTable");
    EXPECT_EQ(lua.errors.back().message, "(error object is a table value)");
    // The chunk has its own name so the error can be told from those of Run. Just the "bad:1:"
    // prefix is compared, which leaves the parser's wording open.
    EXPECT_FALSE(lua.state.DoString("this is not lua", "=bad"));
    EXPECT_EQ(lua.errors.back().message.rfind("bad:1:", 0), 0u);
    // The Lua call itself succeeds; the conversion of its result fails. The caller gets an empty
    // optional, and the reason goes to the sink like any other script error.
    EXPECT_FALSE(lua.state.GetFunction("returnsText").Invoke<int>().has_value());
    EXPECT_EQ(lua.errors.back().message,
              "bad result of a Lua function (integer expected, got string)");
}

TEST(LuaRefTest, FailingErrorHookDoesNotLoop) {
    auto state = std::make_unique<bind::LuaState>();
    int sinkCalls = 0;
    // The chain is f raising, the sink running, and hook raising inside the sink. If that second
    // error were delivered too, the sink would call hook again without end; the count of 1 shows
    // it is not.
    state->SetErrorSink([&](const bind::ScriptError&) {
        ++sinkCalls;
        state->CallGlobal("hook");  // raises again: must not re-enter the sink
    });
    state->DoString("function hook() error('hook broke') end function f() error('x') end");
    state->CallGlobal("f");
    EXPECT_EQ(sinkCalls, 1);
}

TEST(LuaRefTest, ReferencesOutlivingTheirStateAreNeverCalled) {
    auto lua = std::make_unique<test::LuaTestState>();
    lua->Run("calls = 0; function f() calls = calls + 1 end; t = {}");
    LuaFunction f = lua->state.GetFunction("f");
    LuaFunction copy = f;
    lua_getglobal(lua->state.L(), "t");
    // The handle is made from the stack slot, and the slot is popped right after, so the handle
    // must keep its own reference to the table.
    LuaTable t(lua->state.L(), -1);
    lua_pop(lua->state.L(), 1);
    // A successful call first, so the refusals below can be put down to the disposal.
    EXPECT_TRUE(f.Call());
    // Dispose closes the state while the LuaState object still exists; the reset further down
    // removes the object as well. Handles and their copies have to cope with both stages.
    lua->state.Dispose();
    EXPECT_FALSE(f.Valid());
    EXPECT_FALSE(copy.Call());
    EXPECT_FALSE(t.CallMethod("anything"));
    EXPECT_EQ(f.Push(), nullptr);
    lua.reset();  // references released after the state: nothing to touch
    EXPECT_FALSE(f);
}

TEST(LuaRefTest, DisposingDuringACallClosesOnceItReturns) {
    auto state = std::make_unique<bind::LuaState>();
    state->Bindings()
        .StaticClass("Host", "Test host.")
        .Static(
            "Dispose", [&] { state->Dispose(); }, "Disposes the state.")
        .Static(
            "Drop", [&] { state.reset(); }, "Deletes the state's owner.");
    state->DoString("function f() Host.Dispose(); finished = true end");
    LuaFunction f = state->GetFunction("f");
    LuaFunction copy = f;
    // Host.Dispose runs in the middle of f, with a statement still to follow. Closing the Lua
    // state there would pull it from under the running function, so it waits until the call
    // returns.
    EXPECT_TRUE(f.Call());  // the function ran to its end
    EXPECT_TRUE(state->IsDisposed());
    EXPECT_FALSE(copy.Valid());
    EXPECT_FALSE(copy.Call());

    // The owner deleted from inside a chunk: the chunk still finishes.
    state = std::make_unique<bind::LuaState>();
    state->Bindings()
        .StaticClass("Host", "Test host.")
        .Static(
            "Drop", [&] { state.reset(); }, "Deletes the state's owner.");
    state->DoString("function g() end");
    LuaFunction g = state->GetFunction("g");
    // Drop empties the unique_ptr during the call, so the pointer is taken beforehand. It is not
    // used after DoString returns.
    bind::LuaState* raw = state.get();
    // The loop after Drop allocates a table and fills 100 entries, which needs a Lua state that
    // still works.
    EXPECT_TRUE(raw->DoString("Host.Drop(); local t = {} for i = 1, 100 do t[i] = i end"));
    EXPECT_EQ(state, nullptr);
    EXPECT_FALSE(g.Call());
}

TEST(LuaRefTest, ReferencesCompareByValueAndReleaseTheirSlot) {
    test::LuaTestState lua;
    lua.Run("function f() end function g() end");
    // Each GetFunction call makes a separate handle, so equality has to look at the Lua function
    // behind it.
    EXPECT_TRUE(lua.state.GetFunction("f") == lua.state.GetFunction("f"));
    EXPECT_FALSE(lua.state.GetFunction("f") == lua.state.GetFunction("g"));
    lua_State* L = lua.state.L();
    // Collecting before both readings keeps ordinary garbage out of the comparison.
    lua.state.FullGC();
    int before = lua_gc(L, LUA_GCCOUNT, 0);
    for (int i = 0; i < 10000; ++i) {
        // Released at the end of each pass. If 10000 references kept their slots, memory would
        // grow far beyond the 4 KB allowed below.
        LuaFunction held = lua.state.GetFunction("f");
    }
    lua.state.FullGC();
    EXPECT_LE(lua_gc(L, LUA_GCCOUNT, 0), before + 4);  // in KB
}

TEST(LuaRefTest, TableMethodsFollowMetatablesAndSkipMissingOnes) {
    test::LuaTestState lua;
    lua.Run(
        "Base = {}; Base.__index = Base; function Base:hit(n) self.hits = (self.hits or 0) + n end "
        "obj = setmetatable({}, Base)");
    lua_getglobal(lua.state.L(), "obj");
    LuaTable obj(lua.state.L(), -1);
    lua_pop(lua.state.L(), 1);
    // hit lives in Base and is found through __index, while self is obj: hits starts as nil,
    // counts as 0, and becomes 0 + 3 on obj itself.
    EXPECT_TRUE(obj.CallMethod("hit", 3));
    EXPECT_EQ(lua.Eval("obj.hits"), "3");
    EXPECT_FALSE(obj.CallMethod("update"));
    EXPECT_TRUE(lua.errors.empty());
    // A raising __index is an error of the call, not of the host.
    lua.Run("setmetatable(obj, {__index = function() error('strict') end})");
    EXPECT_FALSE(obj.CallMethod("update"));
    ASSERT_EQ(lua.errors.size(), 1u);
    EXPECT_EQ(lua.errors[0].message, "test:1: strict");
}

TEST(LuaRefTest, ScriptFunctionsBecomeFrameworkCallbacks) {
    test::LuaTestState lua;
    std::function<void(const std::string&, int)> onEvent;
    std::function<int(int)> transform;
    lua.state.Bindings()
        .StaticClass("Events", "Test events.")
        .Static(
            "On", [&](std::function<void(const std::string&, int)> f) { onEvent = std::move(f); },
            "Sets the handler.")
        .Static(
            "Transform", [&](std::function<int(int)> f) { transform = std::move(f); },
            "Sets the transform.");
    lua.Run(
        "Events.On(function(name, n) got = name .. n end) "
        "Events.Transform(function(n) return n * 3 end)");
    onEvent("hit", 2);
    EXPECT_EQ(lua.Eval("got"), "hit2");
    EXPECT_EQ(transform(5), 15);
    lua.Run("Events.On(nil)");
    // A nil argument arrives as an empty std::function, so a host can test the handler before
    // calling it.
    EXPECT_FALSE(onEvent);
    lua.state.Dispose();
    // The std::function is not empty here, unlike after nil; calling it is allowed and gives the
    // result type's zero value, 0 for int.
    EXPECT_EQ(transform(5), 0);  // the state is gone: nothing runs
}

}  // namespace
}  // namespace orv
