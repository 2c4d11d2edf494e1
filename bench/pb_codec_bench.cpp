// A typical 30-field game message (nested, repeated) encoded and decoded
// from Lua through "pb", beside libprotobuf's DynamicMessage serializing and
// parsing the same bytes in C++ alone. Each iteration handles kOps messages.

#include <benchmark/benchmark.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>

#include <memory>
#include <string>

#include <lua.hpp>

#include "bench/PbBenchSchema.h"
#include "scripting/modules/pb/Pb.h"

namespace {

// Messages per call into Lua, so the cost of crossing from C++ is spread over 1000 of them.
constexpr int kOps = 1000;

// Owns one Lua state whose globals hold the module, the schema, a sample message, its encoded
// bytes and the two loop functions that Run calls by name.
struct LuaPb {
    lua_State* L = luaL_newstate();
    LuaPb() {
        luaL_openlibs(L);
        // Calls the module's opener directly and stores its single result as a global, so the
        // scripts need no require.
        lua_pushcfunction(L, luaopen_pb);
        lua_call(L, 0, 1);
        lua_setglobal(L, "pb");
        std::string set = orv::bench::HeroDescriptorSet();
        // Passes the length explicitly because a serialized descriptor can contain zero bytes.
        lua_pushlstring(L, set.data(), set.size());
        lua_setglobal(L, "schema");
        // Order matters in this chunk: the schema is loaded before the first encode, and bytes is
        // made once so that decode has its input ready. Each loop function keeps the pb function
        // in a local, saving a table lookup per message.
        std::string setup =
            std::string("assert(pb.load(schema)); hero = ") + orv::bench::kHeroTable + R"lua(
            bytes = pb.encode("game.Hero", hero)
            function encode(n) local e = pb.encode for i = 1, n do e("game.Hero", hero) end end
            function decode(n) local d = pb.decode for i = 1, n do d("game.Hero", bytes) end end
        )lua";
        if (luaL_dostring(L, setup.c_str()) != 0) {
            std::abort();
        }
    }
    ~LuaPb() { lua_close(L); }
    // Pushes one argument and takes no results, leaving the stack balanced. The call is
    // unprotected, so a Lua error ends the process instead of returning.
    void Run(const char* fn) {
        lua_getglobal(L, fn);
        lua_pushinteger(L, kOps);
        lua_call(L, 1, 0);
    }
    std::string Bytes() {
        lua_getglobal(L, "bytes");
        std::size_t n = 0;
        const char* data = lua_tolstring(L, -1, &n);
        // Copied before the pop, as Lua guarantees the pointer only while the value is on the
        // stack.
        std::string out(data, n);
        lua_pop(L, 1);
        return out;
    }
};

// Member order is significant: destruction runs in reverse, so the message goes before the factory
// that made its type, and the factory before the pool.
struct Dynamic {
    google::protobuf::DescriptorPool pool;
    google::protobuf::DynamicMessageFactory factory{&pool};
    std::unique_ptr<google::protobuf::Message> message;
    std::string bytes;
    Dynamic() {
        pool.BuildFile(orv::bench::HeroFile());
        const auto* type = pool.FindMessageTypeByName("game.Hero");
        message.reset(factory.GetPrototype(type)->New());
        // A temporary Lua state supplies the bytes, so both sides work on the same encoding. The
        // returned string is a copy and outlives that state.
        bytes = LuaPb().Bytes();
        message->ParseFromString(bytes);
    }
};

void LuaEncode(benchmark::State& state) {
    LuaPb pb;
    for (auto _ : state) {
        pb.Run("encode");
    }
    state.SetItemsProcessed(state.iterations() * kOps);
}

void LuaDecode(benchmark::State& state) {
    LuaPb pb;
    for (auto _ : state) {
        pb.Run("decode");
    }
    state.SetItemsProcessed(state.iterations() * kOps);
}

void DynamicSerialize(benchmark::State& state) {
    Dynamic d;
    std::string out;
    for (auto _ : state) {
        for (int i = 0; i < kOps; ++i) {
            // Keeps the string's capacity, so later messages reuse the first one's allocation.
            out.clear();
            d.message->SerializeToString(&out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kOps);
}

void DynamicParse(benchmark::State& state) {
    Dynamic d;
    for (auto _ : state) {
        for (int i = 0; i < kOps; ++i) {
            d.message->ParseFromString(d.bytes);
            benchmark::DoNotOptimize(d.message.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * kOps);
}

// With 1000 messages per iteration, a time in milliseconds reads directly as microseconds per
// message.
BENCHMARK(DynamicSerialize)->Unit(benchmark::kMillisecond);
BENCHMARK(LuaEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(DynamicParse)->Unit(benchmark::kMillisecond);
BENCHMARK(LuaDecode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
