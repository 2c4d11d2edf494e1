// The binding layer beside plain Lua C API code doing the same work:
//   - a method call on an engine object from Lua (obj:Add(i, 1));
//   - a property read from Lua (obj.bonus);
//   - a C++-to-Lua callback (a stored function called with one number).
// The plain versions fetch the object from a userdata with luaL_checkudata,
// check their arguments and push the result, as a hand-written binding would.
// Each iteration runs a Lua loop of kCalls operations (the callback: kCalls
// calls from C++); compare the ratios, not the absolute times.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "scripting/bind/LuaState.h"
#include "scripting/events/LuaBehaviourEvent.h"

namespace {

using namespace orv;

constexpr int kCalls = 1000;

class Thing : public engine::Object {
    ORV_TYPE(Thing, engine::Object)
public:
    int Add(int a, int b) const { return a + b + bonus; }
    int bonus = 1;
};

// --- plain C API ---------------------------------------------------------

Thing* CheckThing(lua_State* L) {
    return *static_cast<Thing**>(luaL_checkudata(L, 1, "PlainThing"));
}

int PlainAdd(lua_State* L) {
    Thing* thing = CheckThing(L);
    int a = static_cast<int>(luaL_checknumber(L, 2));
    int b = static_cast<int>(luaL_checknumber(L, 3));
    lua_pushnumber(L, thing->Add(a, b));
    return 1;
}

int PlainIndex(lua_State* L) {
    Thing* thing = CheckThing(L);
    const char* key = luaL_checkstring(L, 2);
    if (key[0] == 'b' && std::string_view(key) == "bonus") {
        lua_pushnumber(L, thing->bonus);
        return 1;
    }
    lua_getmetatable(L, 1);
    lua_getfield(L, -1, "methods");
    lua_getfield(L, -1, key);
    return 1;
}

// withProperties: __index is a C function that knows the property (and
// falls back to the methods); without: __index is the methods table, the
// fastest a method lookup can be.
void PushPlainThing(lua_State* L, Thing* thing, bool withProperties) {
    *static_cast<Thing**>(lua_newuserdata(L, sizeof(Thing*))) = thing;
    luaL_newmetatable(L, "PlainThing");
    lua_newtable(L);
    lua_pushcfunction(L, PlainAdd);
    lua_setfield(L, -2, "Add");
    if (withProperties) {
        lua_setfield(L, -2, "methods");
        lua_pushcfunction(L, PlainIndex);
    }
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
}

// --- fixture -------------------------------------------------------------

struct Fixture {
    enum Kind { Plain, PlainWithProperties, Bound };
    explicit Fixture(Kind kind) {
        bool bound = kind == Bound;
        lua_State* L = state.L();
        if (bound) {
            state.Bindings()
                .Class<Thing>("Thing", "A benchmark object.")
                .Method("Add", &Thing::Add, "Adds.")
                .Property("bonus", &Thing::bonus, "A number.");
            bind::PushObject(L, thing.get());
        } else {
            PushPlainThing(L, thing.get(), kind == PlainWithProperties);
        }
        lua_setglobal(L, "obj");
        state.DoString(
            "local obj = obj\n"
            "function callLoop(n) local s = 0 for i = 1, n do s = s + obj:Add(i, 1) end return s "
            "end\n"
            "function readLoop(n) local s = 0 for i = 1, n do s = s + obj.bonus end return s end\n"
            "total = 0\n"
            "function callback(x) total = total + x end");
    }
    void RunLoop(const char* name) {
        lua_State* L = state.L();
        lua_getglobal(L, name);
        lua_pushnumber(L, kCalls);
        lua_call(L, 1, 1);
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    bind::LuaState state;
    std::shared_ptr<Thing> thing = std::make_shared<Thing>();
};

void BM_MethodCall_Plain(benchmark::State& s) {
    Fixture f(Fixture::Plain);
    for (auto _ : s)
        f.RunLoop("callLoop");
    s.SetItemsProcessed(s.iterations() * kCalls);
}
void BM_MethodCall_Bound(benchmark::State& s) {
    Fixture f(Fixture::Bound);
    for (auto _ : s)
        f.RunLoop("callLoop");
    s.SetItemsProcessed(s.iterations() * kCalls);
}

void BM_PropertyRead_Plain(benchmark::State& s) {
    Fixture f(Fixture::PlainWithProperties);
    for (auto _ : s)
        f.RunLoop("readLoop");
    s.SetItemsProcessed(s.iterations() * kCalls);
}
void BM_PropertyRead_Bound(benchmark::State& s) {
    Fixture f(Fixture::Bound);
    for (auto _ : s)
        f.RunLoop("readLoop");
    s.SetItemsProcessed(s.iterations() * kCalls);
}

void BM_Callback_Plain(benchmark::State& s) {
    Fixture f(Fixture::Plain);
    lua_State* L = f.state.L();
    lua_getglobal(L, "callback");
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : s) {
        for (int i = 0; i < kCalls; ++i) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            lua_pushnumber(L, i);
            if (lua_pcall(L, 1, 0, 0) != 0) {
                lua_pop(L, 1);
            }
        }
    }
    s.SetItemsProcessed(s.iterations() * kCalls);
}
void BM_Callback_Bound(benchmark::State& s) {
    Fixture f(Fixture::Plain);
    bind::LuaFunction callback = f.state.GetFunction("callback");
    for (auto _ : s) {
        for (int i = 0; i < kCalls; ++i) {
            callback.Call(i);
        }
    }
    s.SetItemsProcessed(s.iterations() * kCalls);
}

// One frame of 10,000 LuaBehaviourEvent components whose tables have an
// "update", beside a plain loop of 10,000 protected calls of the same
// functions with their tables (lua_getfield finds an inherited one through
// the metatable as Lua would). Two forms: the function in each table, and
// inherited from a class through its metatable, as the scripts' guide
// shows. Neither form has a "lateUpdate": the bound frame asks for it too.
constexpr int kEvents = 10000;
constexpr const char* kOwnTables =
    "tables = {} for i = 1, 10000 do tables[i] = {n = 0, update = function(self) self.n = "
    "self.n + 1 end} end";
constexpr const char* kClassTables =
    "local Enemy = {} Enemy.__index = Enemy\n"
    "function Enemy.update(self) self.n = self.n + 1 end\n"
    "tables = {} for i = 1, 10000 do tables[i] = setmetatable({n = 0}, Enemy) end";

void PlainEvents(benchmark::State& s, const char* tables) {
    bind::LuaState state;
    lua_State* L = state.L();
    state.DoString(tables);
    std::vector<int> refs;
    lua_getglobal(L, "tables");
    for (int i = 1; i <= kEvents; ++i) {
        lua_rawgeti(L, -1, i);
        refs.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
    }
    lua_pop(L, 1);
    for (auto _ : s) {
        for (int ref : refs) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            lua_getfield(L, -1, "update");
            lua_insert(L, -2);
            if (lua_pcall(L, 1, 0, 0) != 0) {
                lua_pop(L, 1);
            }
        }
    }
    s.SetItemsProcessed(s.iterations() * kEvents);
}

void BoundEvents(benchmark::State& s, const char* tables) {
    engine::Player player;
    bind::LuaState state;
    lua_State* L = state.L();
    state.DoString(tables);
    lua_getglobal(L, "tables");
    for (int i = 1; i <= kEvents; ++i) {
        auto* event = engine::SceneObject::Create("e")->AddComponent<LuaBehaviourEvent>();
        lua_rawgeti(L, -1, i);
        event->luaTable = bind::LuaTable(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    player.Frame(0.02f);  // Start for all of them
    for (auto _ : s) {
        player.Frame(0.02f);
    }
    s.SetItemsProcessed(s.iterations() * kEvents);
}

void BM_BehaviourEvents_Plain(benchmark::State& s) {
    PlainEvents(s, kOwnTables);
}
void BM_BehaviourEvents_Bound(benchmark::State& s) {
    BoundEvents(s, kOwnTables);
}
void BM_BehaviourEventsInherited_Plain(benchmark::State& s) {
    PlainEvents(s, kClassTables);
}
void BM_BehaviourEventsInherited_Bound(benchmark::State& s) {
    BoundEvents(s, kClassTables);
}

BENCHMARK(BM_BehaviourEvents_Plain);
BENCHMARK(BM_BehaviourEvents_Bound);
BENCHMARK(BM_BehaviourEventsInherited_Plain);
BENCHMARK(BM_BehaviourEventsInherited_Bound);
BENCHMARK(BM_MethodCall_Plain);
BENCHMARK(BM_MethodCall_Bound);
BENCHMARK(BM_PropertyRead_Plain);
BENCHMARK(BM_PropertyRead_Bound);
BENCHMARK(BM_Callback_Plain);
BENCHMARK(BM_Callback_Bound);

}  // namespace

BENCHMARK_MAIN();
