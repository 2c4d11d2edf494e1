// The 30-field hero message of the pb benchmark through sproto.core from
// Lua (encode + pack, unpack + decode), beside "pb" encoding and decoding
// the same table. Each iteration handles kOps messages.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <lua.hpp>

#include "bench/PbBenchSchema.h"
#include "scripting/modules/pb/Pb.h"
#include "scripting/modules/sproto/Sproto.h"
#include "tests/scripting/modules/SprotoSchemaWriter.h"

namespace {

// Each timed iteration passes this count to one Lua function, so a single call from C++ into Lua
// is spread over 1,000 messages and adds little to the cost of each.
constexpr int kOps = 1000;

// Runs last of the three chunks, since it reads the globals schema, message, pbschema, pb and
// sproto. Tags are the list position minus one, so id gets tag 0 and skills tag 29. packed and
// pbbytes are encoded once here and reused by every decode call. The asserts check the schemas and
// one round trip, and a failure reaches the constructor as a nonzero luaL_dostring result.
constexpr const char* kSetup = R"lua(
local int, str, dbl = "integer", "string", "double"
local fields = {
    {"id", int}, {"name", str}, {"level", int}, {"exp", int}, {"hp", int}, {"mp", int},
    {"atk", int}, {"def", int}, {"speed", dbl}, {"online", "boolean"}, {"guild", str},
    {"vip", int}, {"gold", int}, {"diamond", int}, {"flags", int}, {"score", dbl},
    {"title", str}, {"s1", int}, {"s2", int}, {"s3", int}, {"s4", int}, {"s5", int},
    {"s6", int}, {"s7", int}, {"s8", int}, {"s9", int}, {"s10", int}, {"pos", "Vec"},
    {"bag", "Item", true}, {"skills", int, true},
}
local hero = {}
for i, f in ipairs(fields) do hero[i] = {name = f[1], tag = i - 1, type = f[2], array = f[3]} end
local sp = assert(sproto.newproto(schema({
    Hero = hero,
    Vec = {{name = "x", tag = 0, type = dbl}, {name = "y", tag = 1, type = dbl}, {name = "z", tag = 2, type = dbl}},
    Item = {{name = "id", tag = 0, type = int}, {name = "count", tag = 1, type = int}, {name = "name", tag = 2, type = str}},
})))
local Hero = sproto.querytype(sp, "Hero")
assert(pb.load(pbschema))
packed = sproto.pack(sproto.encode(Hero, message))
pbbytes = pb.encode("game.Hero", message)
assert(sproto.decode(Hero, sproto.unpack(packed)).bag[5].name == "scroll")
function sproto_encode(n)
    local encode, pack = sproto.encode, sproto.pack
    for i = 1, n do pack(encode(Hero, message)) end
end
function sproto_decode(n)
    local decode, unpack = sproto.decode, sproto.unpack
    for i = 1, n do decode(Hero, unpack(packed)) end
end
function pb_encode(n) local e = pb.encode for i = 1, n do e("game.Hero", message) end end
function pb_decode(n) local d = pb.decode for i = 1, n do d("game.Hero", pbbytes) end end
)lua";

struct Codecs {
    lua_State* L = luaL_newstate();
    Codecs() {
        luaL_openlibs(L);
        lua_pushcfunction(L, luaopen_pb);
        lua_call(L, 0, 1);
        lua_setglobal(L, "pb");
        lua_pushcfunction(L, luaopen_sproto_core);
        lua_call(L, 0, 1);
        lua_setglobal(L, "sproto");
        // The descriptor set is binary and may hold zero bytes, so it is pushed with its length
        // rather than as a C string.
        std::string set = orv::bench::HeroDescriptorSet();
        lua_pushlstring(L, set.data(), set.size());
        lua_setglobal(L, "pbschema");
        std::string message = std::string("message = ") + orv::bench::kHeroTable;
        // The order matters, and || stops at the first chunk that fails: the schema writer, then
        // the message table, then the setup that uses both.
        if (luaL_dostring(L, orv::test::kSprotoSchemaWriter) != 0 ||
            luaL_dostring(L, message.c_str()) != 0 || luaL_dostring(L, kSetup) != 0) {
            std::abort();
        }
    }
    ~Codecs() { lua_close(L); }
    // fn must be the name of a global function that kSetup defines. The call takes one argument
    // and returns nothing, so the Lua stack is level again after each iteration.
    void Run(benchmark::State& state, const char* fn) {
        for (auto _ : state) {
            lua_getglobal(L, fn);
            lua_pushinteger(L, kOps);
            lua_call(L, 1, 0);
        }
        // Counts messages, not calls: 50 iterations report 50,000 items.
        state.SetItemsProcessed(state.iterations() * kOps);
    }
};

void PbEncode(benchmark::State& state) {
    // The temporary lives until the end of this statement, so the Lua state is built before the
    // timed loop and closed after it.
    Codecs().Run(state, "pb_encode");
}
void SprotoEncodePack(benchmark::State& state) {
    Codecs().Run(state, "sproto_encode");
}
void PbDecode(benchmark::State& state) {
    Codecs().Run(state, "pb_decode");
}
void SprotoUnpackDecode(benchmark::State& state) {
    Codecs().Run(state, "sproto_decode");
}

// With 1,000 messages in an iteration, a reading in milliseconds is also the microseconds spent on
// one message.
BENCHMARK(PbEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(SprotoEncodePack)->Unit(benchmark::kMillisecond);
BENCHMARK(PbDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(SprotoUnpackDecode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
