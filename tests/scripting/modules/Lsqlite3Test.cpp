/*
 * Exercises the lsqlite3 module from Lua: queries, error codes, callbacks, file limits, collection
 * and backups. The chunks leave their results in Lua globals, which Eval then reads as strings;
 * what a chunk keeps local is out of reach afterwards and open to collection, and one test depends
 * on that. Two tests open the module's files again through the C API, to check the stored data and
 * the file lock from outside.
 */
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/scripting/modules/ModuleTestState.h"

namespace orv {
namespace {

using Lsqlite3Test = test::ModuleTestState;

// The ? takes its value from the array part of the bind_names table, while :name and $note take
// theirs from the keys of the same name. reset must follow each step, because SQLite refuses new
// bindings on a statement that has been stepped and not reset.
TEST_F(Lsqlite3Test, BindsIteratesAndMapsValues) {
    lua.Run(R"lua(
        local sqlite3 = require "lsqlite3"
        local db = sqlite3.open_memory()
        assert(db:exec("CREATE TABLE t(id INTEGER, name TEXT, note)") == sqlite3.OK)
        local stmt = db:prepare("INSERT INTO t VALUES(?, :name, $note)")
        assert(stmt:bind_parameter_count() == 3 and stmt:bind_parameter_name(2) == ":name")
        for i, name in ipairs({"ann", "bob"}) do
            assert(stmt:bind_names({i, name = name, note = i == 1 and "x\0y" or nil}) == 0)
            assert(stmt:step() == sqlite3.DONE)
            stmt:reset()
        end
        assert(stmt:finalize() == sqlite3.OK and not stmt:isopen())
        assert(db:exec("INSERT INTO t VALUES(1311768467750121225, 'big', 9007199254740992)") == 0)
        out = {}
        for row in db:nrows("SELECT id, name, length(CAST(note AS BLOB)) AS n FROM t WHERE id >= ? ORDER BY id", 1) do
            out[#out + 1] = tostring(row.id) .. ":" .. row.name .. ":" .. tostring(row.n)
        end
        for a, b, c in db:urows("SELECT 1, NULL, 3") do nulls = tostring(a) .. tostring(b) .. tostring(c) end
        for row in db:rows("SELECT 1, NULL, 3") do holes = #row == 3 or row[2] == nil end
        -- Beyond 2^53 the integer comes back as its text, which binds back exactly.
        for n in db:urows("SELECT count(*) FROM t WHERE id = ?", "1311768467750121225") do big = n end
        db:close()
    )lua");
    // The NUL inside "x\0y" must survive: length over a BLOB counts three bytes, where on text it
    // would stop at the NUL. Bob's nil note has to replace the value bound for ann, since reset
    // keeps bindings. The 16 is the digit count of 9007199254740992.
    EXPECT_EQ(lua.Eval("table.concat(out, ',')"), "1:ann:3,2:bob:nil,1311768467750121225:big:16");
    EXPECT_EQ(lua.Eval("nulls"), "1nil3");
    EXPECT_EQ(lua.Eval("holes"), "true");
    // The text matches because the id column has INTEGER affinity, so SQLite turns it into an
    // integer before comparing.
    EXPECT_EQ(lua.Eval("big"), "1");
}

// db is a global here so that the later ErrorOf chunks can use it, and the chunk that closes it
// has to run last. exec and prepare report failure through return codes, while rows, an
// out-of-range bind and a call on a closed database raise.
TEST_F(Lsqlite3Test, FailuresComeBackAsCodesAndMisuseRaises) {
    lua.Run(R"lua(
        local sqlite3 = require "lsqlite3"
        db = sqlite3.open_memory()
        db:exec("CREATE TABLE u(k PRIMARY KEY)")
        db:exec("INSERT INTO u VALUES(1)")
        rc = db:exec("INSERT INTO u VALUES(1)")
        code, msg = db:errcode(), db:errmsg()
        local vm, prc = db:prepare("SELEC nonsense")
        prepared = tostring(vm) .. "," .. prc
        -- The exec callback must return 0 to go on; anything else aborts.
        rows = 0
        aborted = db:exec("SELECT 1 UNION ALL SELECT 2", function(ud, n, values, names)
            rows = rows + 1
            return ud
        end, 1)
    )lua");
    EXPECT_EQ(lua.Eval("rc"), "19");
    EXPECT_EQ(lua.Eval("code"), "19");
    EXPECT_EQ(lua.Eval("msg"), "UNIQUE constraint failed: u.k");
    EXPECT_EQ(lua.Eval("prepared"), "nil,1");
    // The callback returns its user data, 1, so the first row already aborts the query: code 4,
    // SQLITE_ABORT, and a count of one row out of two.
    EXPECT_EQ(lua.Eval("aborted .. ':' .. rows"), "4:1");
    EXPECT_NE(lua.ErrorOf("for r in db:rows('SELECT * FROM missing') do end")
                  .find("no such table: missing"),
              std::string::npos);
    EXPECT_NE(
        lua.ErrorOf("db:prepare('SELECT ?'):bind(2, 1)").find("bind index out of range [1..1]"),
        std::string::npos);
    EXPECT_NE(
        lua.ErrorOf("db:close() db:exec('SELECT 1')").find("attempt to use closed sqlite database"),
        std::string::npos);
}

// Each step works on the rows the earlier ones left, so the order of the statements fixes the
// expected numbers. When the update hook is removed, the table holds (1,11), (2,22) and (3,33).
TEST_F(Lsqlite3Test, ScriptCallbacksRunProtected) {
    lua.Run(R"lua(
        local sqlite3 = require "lsqlite3"
        local db = sqlite3.open_memory()
        db:exec("CREATE TABLE numbers(num1, num2)")
        local ops = {}
        db:update_hook(function(ud, op, dbname, tbl, rowid) ops[op] = (ops[op] or 0) + 1 end)
        for _, v in ipairs({"(1,11)", "(2,22)", "(3,33)"}) do db:exec("INSERT INTO numbers VALUES" .. v) end
        db:exec("UPDATE numbers SET num2 = 22 WHERE num1 = 2")
        db:exec("DELETE FROM numbers WHERE num1 = 4 OR num1 = 3")
        db:exec("INSERT INTO numbers VALUES(3,33)")
        hooks = ops[sqlite3.INSERT] .. ops[sqlite3.UPDATE] .. ops[sqlite3.DELETE]
        db:update_hook()

        assert(db:create_function("boom", 1, function(ctx, x) error("boom " .. x) end))
        boom = db:exec("SELECT boom(7)")
        boommsg = db:errmsg()
        db:create_function("twice", 1, function(ctx, x) ctx:result(x * 2 + ctx:user_data()) end, 100)
        for v in db:urows("SELECT twice(21)") do twice = v end

        db:create_aggregate("do_the_sums", 1, function(ctx, n)
            ctx:set_aggregate_data((ctx:get_aggregate_data() or 0) + n)
        end, function(ctx) ctx:result(ctx:get_aggregate_data()) end)
        for a, b in db:urows("SELECT do_the_sums(num1), do_the_sums(num2) FROM numbers") do
            sums = a .. "," .. b
        end
        db:create_collation("rev", function(a, b) return a < b and 1 or a > b and -1 or 0 end)
        local order = {}
        for v in db:urows("SELECT num1 FROM numbers ORDER BY CAST(num1 AS TEXT) COLLATE rev") do
            order[#order + 1] = v
        end
        collated = table.concat(order)

        -- A hook that raises is swallowed; a truthy commit hook turns COMMIT into ROLLBACK.
        db:commit_hook(function() error("ignored") end)
        db:exec("BEGIN; INSERT INTO numbers VALUES(9, 99); COMMIT;")
        rolled = false
        db:rollback_hook(function() rolled = true end)
        db:commit_hook(function() return 1 end)
        db:exec("BEGIN")
        db:exec("INSERT INTO numbers VALUES(10, 100)")
        commit = db:exec("COMMIT")
        for n in db:urows("SELECT count(*) FROM numbers") do count = n end
    )lua");
    // Four inserts, one update and one delete: num1 = 4 matches no row, so the DELETE reports just
    // the row with 3.
    EXPECT_EQ(lua.Eval("hooks"), "411");
    // An error raised in the function comes out of exec as 1, SQLITE_ERROR, with the Lua text kept
    // in errmsg.
    EXPECT_EQ(lua.Eval("boom"), "1");
    EXPECT_NE(lua.Eval("boommsg").find("boom 7"), std::string::npos);
    EXPECT_EQ(lua.Eval("twice"), "142");
    // The two sums run side by side in one query, so each needs its own aggregate data: 1 + 2 + 3
    // and 11 + 22 + 33.
    EXPECT_EQ(lua.Eval("sums"), "6,66");
    EXPECT_EQ(lua.Eval("collated"), "321");
    // The raising hook let its commit through, making four rows. The hook that returns 1 makes
    // COMMIT fail with 19, SQLITE_CONSTRAINT; the rollback hook runs and row 10 is dropped, so the
    // count stays at 4.
    EXPECT_EQ(lua.Eval("commit .. tostring(rolled) .. count"), "19true4");
}

// Relative names resolve against the data directory. What counts is where a path ends up, not
// whether it contains "..": saves/../inner.db stays inside and is opened. The limit also has to
// hold for SQL that names files, so ATTACH and VACUUM INTO are tried from an in-memory database.
TEST_F(Lsqlite3Test, FilesStayInTheDataDirectory) {
    lua.Run(R"lua(
        local sqlite3 = require "lsqlite3"
        local db = assert(sqlite3.open("save.db"))
        db:exec("CREATE TABLE kv(k TEXT, v INTEGER); INSERT INTO kv VALUES('gold', 250)")
        filename = db:db_filename("main")
        db:close()
        up = {sqlite3.open("../escape.db")}
        abs = {sqlite3.open("/tmp/orv-escape.db")}
        sub = {sqlite3.open("saves/../inner.db")}
        local mem = sqlite3.open_memory()
        attach = mem:exec("ATTACH '/tmp/orv-escape2.db' AS other")
        inside = mem:exec("ATTACH 'other.db' AS other")
        vacuum = mem:exec("VACUUM INTO '../vacuumed.db'")
        mem:close()
    )lua");
    EXPECT_EQ(lua.Eval("filename"), (data / "save.db").string());
    // A refused open returns nil, then 14, SQLITE_CANTOPEN, then a message.
    EXPECT_EQ(lua.Eval("tostring(up[1]) .. up[2]"), "nil14");
    EXPECT_NE(lua.Eval("up[3]").find("leaves the data directory"), std::string::npos);
    EXPECT_EQ(lua.Eval("tostring(abs[1])"), "nil");
    EXPECT_EQ(lua.Eval("sub[1] ~= nil"), "true");
    EXPECT_EQ(lua.Eval("attach"), "14");
    EXPECT_EQ(lua.Eval("inside"), "0");
    EXPECT_NE(lua.Eval("vacuum"), "0");
    // A refused path must be stopped before SQLite creates the file, not merely reported.
    EXPECT_FALSE(std::filesystem::exists(data.Path().parent_path() / "escape.db"));
    EXPECT_FALSE(std::filesystem::exists(data.Path().parent_path() / "vacuumed.db"));
    EXPECT_TRUE(std::filesystem::exists(data / "other.db"));

    // The C API reads what the module wrote.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data / "save.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT v FROM kv WHERE k = 'gold'", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 250);
    // The statement goes first: sqlite3_close refuses a connection that still has one.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Exclusive locking mode keeps the file lock from the first write until the connection closes, so
// a second connection can tell whether the script's database was closed. The script also leaves a
// stepped statement open, which a plain sqlite3_close would refuse, so collection has to deal with
// both.
TEST_F(Lsqlite3Test, CollectionClosesForgottenDatabases) {
    lua.Run(R"lua(
        local sqlite3 = require "lsqlite3"
        local db = sqlite3.open("locked.db")
        db:exec("PRAGMA locking_mode=EXCLUSIVE; CREATE TABLE t(x); INSERT INTO t VALUES(1)")
        local stmt = db:prepare("SELECT x FROM t")
        stmt:step()
    )lua");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data / "locked.db").c_str(), &db), SQLITE_OK);
    // The chunk has ended but no collection has been forced yet, so the lock still holds. With no
    // busy timeout set, SQLite returns SQLITE_BUSY at once.
    EXPECT_EQ(sqlite3_exec(db, "INSERT INTO t VALUES(2)", nullptr, nullptr, nullptr), SQLITE_BUSY);
    lua.Run("collectgarbage() collectgarbage()");
    EXPECT_EQ(sqlite3_exec(db, "INSERT INTO t VALUES(2)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST_F(Lsqlite3Test, ModuleSurface) {
    lua.Run(R"lua(
        local sqlite3 = require "lsqlite3"
        surface = table.concat({tostring(sqlite3 == _G.sqlite3), tostring(sqlite3.complete("SELECT 1;")),
            tostring(sqlite3.complete("SELECT")), sqlite3.ROW, sqlite3.OPEN_CREATE,
            tostring(sqlite3.version() ~= nil)}, ",")
        ok, err = pcall(function() sqlite3.newkey = 1 end)
        local db = sqlite3.open_memory()
        ext = {db:load_extension("libevil.so")}
        local a, b = sqlite3.open_memory(), sqlite3.open_memory()
        a:exec("CREATE TABLE t(x); INSERT INTO t VALUES(5)")
        local bu = sqlite3.backup_init(b, "main", a, "main")
        backup = bu:step(-1) .. "," .. bu:finish()
        for x in b:urows("SELECT x FROM t") do copied = x end
        same = sqlite3.backup_init(a, "main", a, "main") == nil
        -- open_ptr shares a connection this module opened; closing either closes both.
        local twin = sqlite3.open_ptr(a:get_ptr())
        for x in twin:urows("SELECT x FROM t") do shared = x end
        twin:close()
        shared = shared .. tostring(a:isopen())
        -- A pointer to a closed connection (or to anything else) is refused.
        local stale = b:get_ptr()
        b:close()
        foreign = select(2, pcall(sqlite3.open_ptr, stale))
    )lua");
    EXPECT_EQ(lua.Eval("surface"), "true,true,false,100,4,true");
    EXPECT_NE(lua.Eval("err").find("attempt to change readonly table"), std::string::npos);
    EXPECT_EQ(lua.Eval("tostring(ext[1]) .. ext[2]"), "falseextension loading is disabled");
    // step(-1) copies the remaining pages in one go and gives 101, SQLITE_DONE; finish then
    // returns 0. The next checks show that the row arrived in b and that backing a connection up
    // onto itself gives nil.
    EXPECT_EQ(lua.Eval("backup"), "101,0");
    EXPECT_EQ(lua.Eval("copied"), "5");
    EXPECT_EQ(lua.Eval("same"), "true");
    EXPECT_EQ(lua.Eval("shared"), "5false");
    EXPECT_NE(lua.Eval("foreign").find("not a valid SQLite3 pointer"), std::string::npos);
}

TEST_F(Lsqlite3Test, ClosingEitherEndFinishesABackup) {
    // Each case closes one or both ends under an unfinished backup; stepping,
    // finishing or collecting the backup afterwards used to reach SQLite with
    // a closed handle and crash.
    for (const char* close : {"a:close()", "b:close()", "a:close() b:close()"}) {
        // The close statement is spliced in between starting the backup and using it. pcall lets
        // the chunk go on past the errors, and bu is cleared before the collections so that
        // collecting it also meets the closed ends.
        lua.Run(std::string(R"lua(
            local sqlite3 = require "lsqlite3"
            a, b = sqlite3.open_memory(), sqlite3.open_memory()
            a:exec("CREATE TABLE t(x); INSERT INTO t VALUES(5)")
            bu = sqlite3.backup_init(b, "main", a, "main")
            )lua") +
                close + R"lua(
            stepped = select(2, pcall(bu.step, bu, -1))
            finished = select(2, pcall(bu.finish, bu))
            bu = nil
            collectgarbage() collectgarbage()
            other = 0
            for _, db in ipairs({a, b}) do
                if db:isopen() then other = other + db:exec("SELECT 1") end
            end
        )lua");
        SCOPED_TRACE(close);
        EXPECT_NE(lua.Eval("stepped").find("closed sqlite database backup"), std::string::npos);
        EXPECT_NE(lua.Eval("finished").find("closed sqlite database backup"), std::string::npos);
        // An end that was left open must still answer queries, with exec returning 0; when both
        // are closed the loop adds nothing.
        EXPECT_EQ(lua.Eval("other"), "0");
    }
}

}  // namespace
}  // namespace orv
