// Database methods without script callbacks in them, and exec.

#include <cstring>

#include "scripting/modules/lsqlite3/Connection.h"

namespace orv::lsqlite3 {

namespace {

// Checks only the userdata type, so IsOpen, ToString and Gc can accept a closed database and test
// conn and db themselves.
DbBox& Box(lua_State* L) {
    return *static_cast<DbBox*>(luaL_checkudata(L, 1, kDbMeta));
}

int IsOpen(lua_State* L) {
    DbBox& box = Box(L);
    lua_pushboolean(L, box.conn && box.conn->db != nullptr);
    return 1;
}

int Close(lua_State* L) {
    Connection& conn = CheckDb(L, 1);
    // Exec and the statement Step raise running while SQLite executes; closing then would free the
    // handle under the call still using it.
    if (conn.running > 0) {
        return luaL_error(L, "cannot close a database from inside one of its callbacks");
    }
    conn.Close();
    lua_pushinteger(L, SQLITE_OK);
    return 1;
}

int CloseVm(lua_State* L) {
    Connection& conn = CheckDb(L, 1);
    bool tempOnly = lua_toboolean(L, 2);
    // Walks a copy, so the loop does not depend on the set staying unchanged while Finalize runs.
    // Without a second argument tempOnly is false, and every statement not in the middle of a step
    // is finalized.
    std::set<Statement*> copy = conn.statements;
    for (Statement* stmt : copy) {
        if ((!tempOnly || stmt->temp) && !stmt->running) {
            stmt->Finalize();
        }
    }
    return 0;
}

// Carries Exec's stack positions into ExecRow. Zero is not a valid Lua stack index, so values == 0
// marks that the two tables are not built yet.
struct ExecRows {
    lua_State* L;
    int function;
    int udata;
    int values = 0;
    int names = 0;
};

int ExecRow(void* data, int count, char** values, char** names) {
    auto* rows = static_cast<ExecRows*>(data);
    lua_State* L = rows->L;
    // The tables stay on the stack and are reused for later rows, so a script that wants to keep a
    // row must copy it.
    if (rows->values == 0) {
        lua_newtable(L);
        rows->values = lua_gettop(L);
        lua_newtable(L);
        rows->names = lua_gettop(L);
        for (int i = 0; i < count; ++i) {
            lua_pushstring(L, names[i]);
            lua_rawseti(L, rows->names, i + 1);
        }
    }
    for (int i = 0; i < count; ++i) {
        if (values[i] != nullptr) {
            lua_pushstring(L, values[i]);
        } else {
            // Storing nil clears what the previous row left in this slot.
            lua_pushnil(L);
        }
        lua_rawseti(L, rows->values, i + 1);
    }
    lua_pushvalue(L, rows->function);
    lua_pushvalue(L, rows->udata);
    lua_pushinteger(L, count);
    lua_pushvalue(L, rows->values);
    lua_pushvalue(L, rows->names);
    // Protected: a raised error must not unwind through sqlite3_exec.
    if (lua_pcall(L, 4, 1, 0) != 0) {
        lua_pop(L, 1);
        return 1;
    }
    // Only the number 0 continues; a callback that returns nothing yields nil and stops the run,
    // and sqlite3_exec then reports SQLITE_ABORT.
    bool go = lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) == 0;
    lua_pop(L, 1);
    return go ? 0 : 1;
}

int Exec(lua_State* L) {
    Connection& conn = CheckDb(L, 1);
    const char* sql = luaL_checkstring(L, 2);
    int rc;
    ++conn.running;
    if (lua_isnoneornil(L, 3)) {
        rc = sqlite3_exec(conn.db, sql, nullptr, nullptr, nullptr);
    } else {
        luaL_checktype(L, 3, LUA_TFUNCTION);
        // Pads a missing user value with nil or drops extra arguments, so index 4 exists and
        // ExecRow's tables land at 5 and 6.
        lua_settop(L, 4);
        ExecRows rows{L, 3, 4};
        rc = sqlite3_exec(conn.db, sql, ExecRow, &rows, nullptr);
    }
    --conn.running;
    lua_pushinteger(L, rc);
    return 1;
}

int Prepare(lua_State* L) {
    Connection& conn = CheckDb(L, 1);
    std::size_t length = 0;
    const char* sql = luaL_checklstring(L, 2, &length);
    auto* box = static_cast<DbBox*>(lua_touserdata(L, 1));
    sqlite3_stmt* vm = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(conn.db, sql, static_cast<int>(length), &vm, &tail);
    if (rc != SQLITE_OK) {
        lua_pushnil(L);
        lua_pushinteger(L, rc);
        return 2;
    }
    PushStatement(L, box->conn, vm);
    // The tail points into the script's string, which argument 2 keeps alive. For "SELECT 1;
    // SELECT 2" the second result is " SELECT 2", so a script can prepare a batch piece by piece.
    lua_pushstring(L, tail != nullptr ? tail : "");
    return 2;
}

int LastInsertRowid(lua_State* L) {
    // Rowids are 64-bit integers; with double as lua_Number they are exact up to 2^53 and rounded
    // beyond it.
    lua_pushnumber(L, static_cast<lua_Number>(sqlite3_last_insert_rowid(CheckDb(L, 1).db)));
    return 1;
}

int Changes(lua_State* L) {
    lua_pushinteger(L, sqlite3_changes(CheckDb(L, 1).db));
    return 1;
}

int TotalChanges(lua_State* L) {
    lua_pushinteger(L, sqlite3_total_changes(CheckDb(L, 1).db));
    return 1;
}

int ErrCode(lua_State* L) {
    lua_pushinteger(L, sqlite3_errcode(CheckDb(L, 1).db));
    return 1;
}

int ErrMsg(lua_State* L) {
    lua_pushstring(L, sqlite3_errmsg(CheckDb(L, 1).db));
    return 1;
}

int Interrupt(lua_State* L) {
    sqlite3_interrupt(CheckDb(L, 1).db);
    return 0;
}

int DbFilename(lua_State* L) {
    Connection& conn = CheckDb(L, 1);
    const char* name = luaL_checkstring(L, 2);
    // sqlite3_db_filename gives "" for memory databases and NULL for unknown names.
    bool known = false;
    sqlite3_stmt* list = nullptr;
    if (sqlite3_prepare_v2(conn.db, "PRAGMA database_list", -1, &list, nullptr) == SQLITE_OK) {
        while (sqlite3_step(list) == SQLITE_ROW) {
            const char* attached = reinterpret_cast<const char*>(sqlite3_column_text(list, 1));
            known = known || (attached != nullptr && std::strcmp(attached, name) == 0);
        }
        sqlite3_finalize(list);
    }
    const char* file = known ? sqlite3_db_filename(conn.db, name) : nullptr;
    if (file == nullptr) {
        lua_pushnil(L);
    } else {
        lua_pushstring(L, file);
    }
    return 1;
}

int GetPtr(lua_State* L) {
    // open_ptr takes this pointer back while the connection is open in the same Lua state.
    lua_pushlightuserdata(L, CheckDb(L, 1).db);
    return 1;
}

// Native extensions would run arbitrary code from files; scripts can only
// switch loading off (it is never on).
int LoadExtension(lua_State* L) {
    CheckDb(L, 1);
    if (lua_isnoneornil(L, 2)) {
        lua_pushboolean(L, 1);
        return 1;
    }
    lua_pushboolean(L, 0);
    lua_pushliteral(L, "extension loading is disabled");
    return 2;
}

int BusyTimeout(lua_State* L) {
    Connection& conn = CheckDb(L, 1);
    conn.Release(conn.busy);
    // A connection has one busy handler, so the timeout displaces a handler set earlier; zero or
    // less means no waiting.
    sqlite3_busy_timeout(conn.db, static_cast<int>(luaL_checkinteger(L, 2)));
    return 0;
}

int ToString(lua_State* L) {
    DbBox& box = Box(L);
    if (box.conn && box.conn->db != nullptr) {
        lua_pushfstring(L, "sqlite database (%p)", static_cast<void*>(box.conn.get()));
    } else {
        lua_pushliteral(L, "sqlite database (closed)");
    }
    return 1;
}

int Gc(lua_State* L) {
    DbBox& box = Box(L);
    if (box.conn && box.conn->running == 0) {
        box.conn->Close();
    }
    // Lua frees the userdata memory without running the DbBox destructor, so the reference must be
    // dropped here. While SQLite is running, the connection is left open and only this reference
    // goes.
    box.conn.reset();
    return 0;
}

const luaL_Reg kMethods[] = {
    {"isopen", IsOpen},
    {"close", Close},
    {"close_vm", CloseVm},
    {"exec", Exec},
    {"execute", Exec},
    {"prepare", Prepare},
    {"last_insert_rowid", LastInsertRowid},
    {"changes", Changes},
    {"total_changes", TotalChanges},
    {"errcode", ErrCode},
    {"error_code", ErrCode},
    {"errmsg", ErrMsg},
    {"error_message", ErrMsg},
    {"interrupt", Interrupt},
    {"db_filename", DbFilename},
    {"get_ptr", GetPtr},
    {"load_extension", LoadExtension},
    {"busy_timeout", BusyTimeout},
    {"__tostring", ToString},
    {"__gc", Gc},
    {nullptr, nullptr},
};

}  // namespace

void RegisterDatabase(lua_State* L) {
    NewMetatable(L, kDbMeta, kMethods);
    luaL_getmetatable(L, kDbMeta);
    // A null library name makes luaL_register fill the table on top of the stack, here the
    // metatable just fetched.
    luaL_register(L, nullptr, kCallbackMethods);
    const luaL_Reg iterators[] = {
        {"rows", DbRows}, {"nrows", DbNRows}, {"urows", DbURows}, {nullptr, nullptr}};
    luaL_register(L, nullptr, iterators);
    lua_pop(L, 1);
}

}  // namespace orv::lsqlite3
