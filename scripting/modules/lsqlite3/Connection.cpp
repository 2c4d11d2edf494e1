/*
 * Manages the lifetime of connections and statements and moves values between SQLite and Lua.
 * Statements hold a shared reference to their connection, which lists them by plain pointer so
 * that Close can finalize them. The Check functions turn a script argument into a live object and
 * note the calling thread, on which callbacks then run. Callbacks are kept as registry references,
 * released through the separate home thread.
 */
#include "scripting/modules/lsqlite3/Connection.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace orv::lsqlite3 {

Connection::~Connection() {
    Close();
}

void Connection::Release(Callback& callback) {
    if (home != nullptr) {
        luaL_unref(home, LUA_REGISTRYINDEX, callback.function);
        luaL_unref(home, LUA_REGISTRYINDEX, callback.udata);
    }
    callback = Callback{};
}

// The order matters: statements and backups go before the handle they use, and home goes last,
// because releasing callbacks and SQLite's destroy functions need it. The caller must hold its own
// reference, as each finished statement drops one. A second call finds nothing left to do.
void Connection::Close() {
    // Copied, since Finalize erases the statement from the set being walked; the same goes for the
    // backups.
    std::vector<Statement*> open(statements.begin(), statements.end());
    for (Statement* statement : open) {
        statement->Finalize();
    }
    std::vector<Backup*> running(backups.begin(), backups.end());
    for (Backup* backup : running) {
        backup->Finish();
    }
    if (db != nullptr) {
        sqlite3_close_v2(db);
        db = nullptr;
    }
    for (Callback* cb : {&busy, &progress, &trace, &update, &commit, &rollback}) {
        Release(*cb);
    }
    if (home != nullptr) {
        luaL_unref(home, LUA_REGISTRYINDEX, homeRef);
        home = nullptr;
    }
}

void Statement::Finalize() {
    if (vm != nullptr) {
        sqlite3_finalize(vm);
        vm = nullptr;
    }
    // Comes after finalizing the vm, because dropping the last reference closes the database.
    if (conn) {
        conn->statements.erase(this);
        conn.reset();
    }
    columns = 0;
}

Connection& CheckDb(lua_State* L, int idx) {
    auto* box = static_cast<DbBox*>(luaL_checkudata(L, idx, kDbMeta));
    if (!box->conn || box->conn->db == nullptr) {
        luaL_argerror(L, idx, "attempt to use closed sqlite database");
    }
    box->conn->L = L;
    return *box->conn;
}

Statement& CheckStmt(lua_State* L, int idx) {
    auto* stmt = static_cast<Statement*>(luaL_checkudata(L, idx, kStmtMeta));
    if (stmt->vm == nullptr) {
        luaL_argerror(L, idx, "attempt to use closed sqlite virtual machine");
    }
    // conn is set here: PushStatement sets it along with vm, and Finalize clears both.
    stmt->conn->L = L;
    return *stmt;
}

void PushInteger(lua_State* L, sqlite3_int64 value) {
    // Lua numbers are doubles: beyond 2^53 the text keeps every digit.
    constexpr sqlite3_int64 kExact = sqlite3_int64(1) << 53;
    // 9007199254740992 (2^53) is still pushed as a number; 9007199254740993 has no exact double
    // and becomes a string.
    if (value >= -kExact && value <= kExact) {
        lua_pushnumber(L, static_cast<lua_Number>(value));
        return;
    }
    char text[32];
    int n = std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    lua_pushlstring(L, text, static_cast<std::size_t>(n));
}

void PushColumn(lua_State* L, sqlite3_stmt* vm, int column) {
    switch (sqlite3_column_type(vm, column)) {
        case SQLITE_INTEGER:
            PushInteger(L, sqlite3_column_int64(vm, column));
            break;
        case SQLITE_FLOAT:
            lua_pushnumber(L, sqlite3_column_double(vm, column));
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* data = sqlite3_column_blob(vm, column);
            // The explicit length keeps zero bytes inside the value.
            lua_pushlstring(L, static_cast<const char*>(data),
                            static_cast<std::size_t>(sqlite3_column_bytes(vm, column)));
            break;
        }
        default:
            lua_pushnil(L);
    }
}

void PushValue(lua_State* L, sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            PushInteger(L, sqlite3_value_int64(value));
            break;
        case SQLITE_FLOAT:
            lua_pushnumber(L, sqlite3_value_double(value));
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* data = sqlite3_value_blob(value);
            lua_pushlstring(L, static_cast<const char*>(data),
                            static_cast<std::size_t>(sqlite3_value_bytes(value)));
            break;
        }
        default:
            lua_pushnil(L);
    }
}

void SetCallback(lua_State* L, Connection& conn, Callback& cb, int fnIdx, int udataIdx) {
    // Done before the type check, so a wrong argument leaves the callback unset.
    conn.Release(cb);
    if (lua_isnoneornil(L, fnIdx)) {
        return;
    }
    luaL_checktype(L, fnIdx, LUA_TFUNCTION);
    lua_pushvalue(L, fnIdx);
    cb.function = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushvalue(L, udataIdx);
    cb.udata = luaL_ref(L, LUA_REGISTRYINDEX);
}

// Pushes two values or none, which Notify relies on to count its stack.
bool PushCallback(lua_State* L, const Callback& cb) {
    if (!cb.Set()) {
        return false;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, cb.function);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cb.udata);
    return true;
}

Statement& PushStatement(lua_State* L, const std::shared_ptr<Connection>& conn, sqlite3_stmt* vm) {
    void* memory = lua_newuserdata(L, sizeof(Statement));
    auto* stmt = new (memory) Statement{};
    stmt->vm = vm;
    stmt->conn = conn;
    // Lua does not move userdata, so the plain pointer stays good until Finalize erases it.
    conn->statements.insert(stmt);
    luaL_getmetatable(L, kStmtMeta);
    lua_setmetatable(L, -2);
    return *stmt;
}

void NewMetatable(lua_State* L, const char* name, const luaL_Reg* methods) {
    luaL_newmetatable(L, name);
    // With a null library name the methods go into the table on top of the stack, here the
    // metatable.
    luaL_register(L, nullptr, methods);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
}

}  // namespace orv::lsqlite3
