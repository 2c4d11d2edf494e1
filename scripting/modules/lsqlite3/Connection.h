#pragma once
// What the lsqlite3 userdata hold. A database userdata and each of its
// statements share one Connection, so that statements keep the connection
// alive and closing it finalizes them.

#include <sqlite3.h>

#include <memory>
#include <set>

#include <lua.hpp>

namespace orv::lsqlite3 {

inline constexpr const char* kDbMeta = ":sqlite3";
inline constexpr const char* kStmtMeta = ":sqlite3:vm";
inline constexpr const char* kBackupMeta = ":sqlite3:bu";
inline constexpr const char* kCtxMeta = ":sqlite3:ctx";

struct Statement;
struct Backup;

// A Lua function with its user value, both held in the registry.
struct Callback {
    int function = LUA_NOREF;
    int udata = LUA_NOREF;
    bool Set() const { return function != LUA_NOREF; }
};

struct Connection {
    sqlite3* db = nullptr;
    // The thread that last called into this connection; callbacks run there.
    lua_State* L = nullptr;
    // A thread kept alive for releasing registry references at any time.
    lua_State* home = nullptr;
    int homeRef = LUA_NOREF;
    std::set<Statement*> statements;
    // Backups reading or writing this connection; closing finishes them,
    // as SQLite must not step or finish a backup over a closed handle.
    std::set<Backup*> backups;
    Callback busy, progress, trace, update, commit, rollback;
    // Nesting depth of SQLite calls that may run script callbacks; closing
    // or finalizing from inside one would pull the rug from under SQLite.
    int running = 0;

    ~Connection();
    void Close();
    void Release(Callback& callback);
};

// A database userdata.
struct DbBox {
    std::shared_ptr<Connection> conn;
};

struct Statement {
    sqlite3_stmt* vm = nullptr;
    std::shared_ptr<Connection> conn;
    int columns = 0;    // column count recorded by the last step (0 without a row)
    bool temp = false;  // made by db:rows/nrows/urows, finalized at the end
    bool running = false;
    void Finalize();
};

struct Backup {
    sqlite3_backup* backup = nullptr;
    // Both ends stay open while the backup runs.
    std::shared_ptr<Connection> target, source;
    int Finish();
};

// The connection of the database at idx (raises when closed); records L
// as the thread for callbacks.
Connection& CheckDb(lua_State* L, int idx);
Statement& CheckStmt(lua_State* L, int idx);

// Pushes a column value / function argument the lsqlite3 way: NULL as nil,
// integers as numbers when exact and as their decimal text otherwise.
void PushColumn(lua_State* L, sqlite3_stmt* vm, int column);
void PushValue(lua_State* L, sqlite3_value* value);
void PushInteger(lua_State* L, sqlite3_int64 value);

// Stores the function and user value at the given stack indices (nil
// function clears it).
void SetCallback(lua_State* L, Connection& conn, Callback& cb, int fnIdx, int udataIdx);
// Pushes the callback's function and user value; false when unset.
bool PushCallback(lua_State* L, const Callback& cb);

// Creates a statement userdata over vm; pushes it.
Statement& PushStatement(lua_State* L, const std::shared_ptr<Connection>& conn, sqlite3_stmt* vm);

void RegisterDatabase(lua_State* L);
void RegisterStatement(lua_State* L);
void RegisterContext(lua_State* L);
void RegisterBackup(lua_State* L);
// The db methods that take Lua callbacks (functions, collations, hooks).
extern const luaL_Reg kCallbackMethods[];
int BackupInit(lua_State* L);
// db:rows / db:nrows / db:urows.
int DbRows(lua_State* L);
int DbNRows(lua_State* L);
int DbURows(lua_State* L);

// Sets metatable name's methods, __index pointing to itself.
void NewMetatable(lua_State* L, const char* name, const luaL_Reg* methods);

}  // namespace orv::lsqlite3
