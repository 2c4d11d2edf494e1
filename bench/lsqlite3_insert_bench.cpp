// 10,000 inserts of (integer, text, real) in one transaction through one
// prepared statement: from Lua through "lsqlite3", beside the same loop
// written against the sqlite3 C API. Both use an in-memory database, so the
// difference is the cost of the Lua side.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <lua.hpp>

#include "scripting/modules/lsqlite3/Lsqlite3.h"

namespace {

// Runs the same transaction from Lua and from C and reports rows per second. In both, the database
// and table are made once outside the timing, while each timed pass begins, prepares, inserts
// kRows rows, finalizes, commits and empties the table.
constexpr int kRows = 10000;

void LuaInserts(benchmark::State& state) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_pushcfunction(L, luaopen_lsqlite3);
    // Must come before the setup chunk, which uses the global sqlite3.
    lua_call(L, 0, 0);
    const char* setup = R"lua(
        local db = sqlite3.open_memory()
        db:exec("CREATE TABLE t(id INTEGER, name TEXT, score REAL)")
        function run(n)
            db:exec("BEGIN")
            local stmt = db:prepare("INSERT INTO t VALUES(?, ?, ?)")
            for i = 1, n do
                stmt:bind_values(i, "name", i * 0.5)
                stmt:step()
                stmt:reset()
            end
            stmt:finalize()
            db:exec("COMMIT")
            db:exec("DELETE FROM t")
        end
    )lua";
    // On failure the message is on top of the stack. After SkipWithError the loop below runs no
    // passes, so a missing "run" is not called.
    if (luaL_dostring(L, setup) != 0) {
        state.SkipWithError(lua_tostring(L, -1));
    }
    for (auto _ : state) {
        lua_getglobal(L, "run");
        lua_pushinteger(L, kRows);
        lua_call(L, 1, 0);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    lua_close(L);
}

void CInserts(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE TABLE t(id INTEGER, name TEXT, score REAL)", nullptr, nullptr,
                 nullptr);
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?, ?)", -1, &stmt, nullptr);
        for (int i = 1; i <= kRows; ++i) {
            sqlite3_bind_int64(stmt, 1, i);
            // The length 4 leaves out the terminator, and SQLITE_TRANSIENT makes SQLite take its
            // own copy of the text.
            sqlite3_bind_text(stmt, 2, "name", 4, SQLITE_TRANSIENT);
            sqlite3_bind_double(stmt, 3, i * 0.5);
            sqlite3_step(stmt);
            // A stepped statement must be reset before it can be bound again.
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // Without this the table would grow by 10,000 rows per pass. The delete is timed on both
        // sides.
        sqlite3_exec(db, "DELETE FROM t", nullptr, nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    sqlite3_close(db);
}

BENCHMARK(CInserts)->Unit(benchmark::kMillisecond);
BENCHMARK(LuaInserts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
