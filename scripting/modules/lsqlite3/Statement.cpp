// Statement methods and the row iterators over databases and statements.

#include <cstring>
#include <string>

#include "scripting/modules/lsqlite3/Connection.h"

namespace orv::lsqlite3 {

namespace {

// Runs one step and records its outcome. Callbacks can re-enter Lua during sqlite3_step, so
// running blocks stepping this statement again and the connection's counter blocks Close. columns
// is nonzero only after a step that produced a row, which CheckRow and CheckColumn depend on.
int Step(Statement& stmt) {
    stmt.running = true;
    ++stmt.conn->running;
    int rc = sqlite3_step(stmt.vm);
    --stmt.conn->running;
    stmt.running = false;
    stmt.columns = rc == SQLITE_ROW ? sqlite3_data_count(stmt.vm) : 0;
    return rc;
}

void CheckIdle(lua_State* L, const Statement& stmt) {
    if (stmt.running) {
        luaL_error(L, "statement used from inside its own step");
    }
}

// Binds one Lua value and returns SQLite's code; unsupported types such as tables raise instead. A
// missing argument is treated like nil, and both bind NULL.
int BindValue(lua_State* L, sqlite3_stmt* vm, int index, int valueIdx) {
    switch (lua_type(L, valueIdx)) {
        case LUA_TNONE:
        case LUA_TNIL:
            return sqlite3_bind_null(vm, index);
        case LUA_TNUMBER:
            // Numbers go in as REAL, so 3 is bound as 3.0; a column with INTEGER affinity stores
            // it as an integer again.
            return sqlite3_bind_double(vm, index, lua_tonumber(L, valueIdx));
        case LUA_TBOOLEAN:
            return sqlite3_bind_int(vm, index, lua_toboolean(L, valueIdx) ? 1 : 0);
        case LUA_TSTRING: {
            std::size_t length = 0;
            const char* text = lua_tolstring(L, valueIdx, &length);
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because Lua may collect the string
            // before the statement runs. The explicit length keeps embedded zero bytes.
            return sqlite3_bind_text(vm, index, text, static_cast<int>(length), SQLITE_TRANSIENT);
        }
        default:
            return luaL_error(L, "index (%d) - invalid data type for bind (%s)", index,
                              luaL_typename(L, valueIdx));
    }
}

int BindNames(lua_State* L, sqlite3_stmt* vm, int tableIdx) {
    int count = sqlite3_bind_parameter_count(vm);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(vm, i);
        // Parameters written :id or $id read the field id; the rest, such as ? and @id, read the
        // array slot of their own number. For "a = ? AND b = :id" that is t[1] and t.id. An absent
        // entry is nil and binds NULL.
        if (name != nullptr && (name[0] == ':' || name[0] == '$')) {
            lua_getfield(L, tableIdx, name + 1);
        } else {
            lua_rawgeti(L, tableIdx, i);
        }
        int rc = BindValue(L, vm, i, -1);
        lua_pop(L, 1);
        if (rc != SQLITE_OK) {
            return rc;
        }
    }
    return SQLITE_OK;
}

// Column numbers start at 0 and are checked against the current row: with 3 columns, 0 to 2 pass.
// With no row current, columns is 0 and every index fails.
int CheckColumn(lua_State* L, const Statement& stmt, int argIdx) {
    int n = static_cast<int>(luaL_checkinteger(L, argIdx));
    if (n < 0 || n >= stmt.columns) {
        luaL_error(L, "index out of range [0..%d]", stmt.columns - 1);
    }
    return n;
}

void CheckRow(lua_State* L, const Statement& stmt) {
    if (stmt.columns == 0) {
        luaL_error(L, "misuse of function");
    }
}

int IsOpen(lua_State* L) {
    // Checks just the userdata type, so a finalized statement gives false instead of an error.
    auto* stmt = static_cast<Statement*>(luaL_checkudata(L, 1, kStmtMeta));
    lua_pushboolean(L, stmt->vm != nullptr);
    return 1;
}

int StepMethod(lua_State* L) {
    Statement& stmt = CheckStmt(L, 1);
    CheckIdle(L, stmt);
    lua_pushinteger(L, Step(stmt));
    return 1;
}

int Reset(lua_State* L) {
    Statement& stmt = CheckStmt(L, 1);
    CheckIdle(L, stmt);
    sqlite3_reset(stmt.vm);
    // Resetting discards the current row, so the value getters must refuse until the next step.
    stmt.columns = 0;
    lua_pushinteger(L, sqlite3_errcode(stmt.conn->db));
    return 1;
}

int Finalize(lua_State* L) {
    Statement& stmt = CheckStmt(L, 1);
    CheckIdle(L, stmt);
    // Finalizes directly to obtain the result code, then clears vm so that stmt.Finalize() does
    // not get the same handle a second time.
    int rc = sqlite3_finalize(stmt.vm);
    stmt.vm = nullptr;
    stmt.Finalize();
    lua_pushinteger(L, rc);
    return 1;
}

int Columns(lua_State* L) {
    lua_pushinteger(L, sqlite3_column_count(CheckStmt(L, 1).vm));
    return 1;
}

int Bind(lua_State* L) {
    Statement& stmt = CheckStmt(L, 1);
    int index = static_cast<int>(luaL_checkinteger(L, 2));
    int count = sqlite3_bind_parameter_count(stmt.vm);
    if (index < 1 || index > count) {
        return luaL_error(L, "bind index out of range [1..%d]", count);
    }
    lua_pushinteger(L, BindValue(L, stmt.vm, index, 3));
    return 1;
}

int BindBlob(lua_State* L) {
    Statement& stmt = CheckStmt(L, 1);
    int index = static_cast<int>(luaL_checkinteger(L, 2));
    std::size_t length = 0;
    const char* data = luaL_checklstring(L, 3, &length);
    // An index out of range is not raised as in Bind; it comes back as the SQLITE_RANGE code.
    lua_pushinteger(
        L, sqlite3_bind_blob(stmt.vm, index, data, static_cast<int>(length), SQLITE_TRANSIENT));
    return 1;
}

int BindValues(lua_State* L) {
    Statement& stmt = CheckStmt(L, 1);
    // The statement itself is argument 1, so value i sits at stack index i + 1. An explicit
    // trailing nil counts as given.
    int given = lua_gettop(L) - 1;
    int count = sqlite3_bind_parameter_count(stmt.vm);
    if (given != count) {
        return luaL_error(L, "incorrect number of parameters to bind (%d given, %d to bind)", given,
                          count);
    }
    for (int i = 1; i <= count; ++i) {
        int rc = BindValue(L, stmt.vm, i, i + 1);
        if (rc != SQLITE_OK) {
            lua_pushinteger(L, rc);
            return 1;
        }
    }
    lua_pushinteger(L, SQLITE_OK);
    return 1;
}

int BindNamesMethod(lua_State* L) {
    Statement& stmt = CheckStmt(L, 1);
    luaL_checktype(L, 2, LUA_TTABLE);
    lua_pushinteger(L, BindNames(L, stmt.vm, 2));
    return 1;
}

int BindParameterCount(lua_State* L) {
    lua_pushinteger(L, sqlite3_bind_parameter_count(CheckStmt(L, 1).vm));
    return 1;
}

int BindParameterName(lua_State* L) {
    Statement& stmt = CheckStmt(L, 1);
    int index = static_cast<int>(luaL_checkinteger(L, 2));
    int count = sqlite3_bind_parameter_count(stmt.vm);
    if (index < 1 || index > count) {
        return luaL_error(L, "bind index out of range [1..%d]", count);
    }
    const char* name = sqlite3_bind_parameter_name(stmt.vm, index);
    // A plain ? has no name. Other names come back with their prefix, such as ":id".
    if (name == nullptr) {
        lua_pushnil(L);
    } else {
        lua_pushstring(L, name);
    }
    return 1;
}

int GetValue(lua_State* L) {
    Statement& stmt = CheckStmt(L, 1);
    CheckRow(L, stmt);
    PushColumn(L, stmt.vm, CheckColumn(L, stmt, 2));
    return 1;
}

void PushValues(lua_State* L, const Statement& stmt) {
    lua_createtable(L, stmt.columns, 0);
    for (int i = 0; i < stmt.columns; ++i) {
        PushColumn(L, stmt.vm, i);
        lua_rawseti(L, -2, i + 1);
    }
}

// Keys are column names, so when two columns share a name the later one overwrites the earlier; AS
// in the SQL keeps both.
void PushNamedValues(lua_State* L, const Statement& stmt) {
    lua_createtable(L, 0, stmt.columns);
    for (int i = 0; i < stmt.columns; ++i) {
        lua_pushstring(L, sqlite3_column_name(stmt.vm, i));
        PushColumn(L, stmt.vm, i);
        lua_rawset(L, -3);
    }
}

int PushUValues(lua_State* L, const Statement& stmt) {
    // Lua guarantees a C function only 20 free stack slots, so a wide row needs more reserved
    // first.
    luaL_checkstack(L, stmt.columns, "too many columns");
    for (int i = 0; i < stmt.columns; ++i) {
        PushColumn(L, stmt.vm, i);
    }
    return stmt.columns;
}

int GetValues(lua_State* L) {
    Statement& stmt = CheckStmt(L, 1);
    CheckRow(L, stmt);
    PushValues(L, stmt);
    return 1;
}

int GetUValues(lua_State* L) {
    Statement& stmt = CheckStmt(L, 1);
    CheckRow(L, stmt);
    return PushUValues(L, stmt);
}

int GetNamedValues(lua_State* L) {
    Statement& stmt = CheckStmt(L, 1);
    CheckRow(L, stmt);
    PushNamedValues(L, stmt);
    return 1;
}

using ColumnText = const char* (*)(sqlite3_stmt*, int);

// SQLite returns NULL for the declared type of an expression column, as in SELECT a + 1, which
// becomes nil.
void PushOptional(lua_State* L, const char* text) {
    if (text == nullptr) {
        lua_pushnil(L);
    } else {
        lua_pushstring(L, text);
    }
}

// get is the SQLite function to read with, fixed at compile time so each instance is a plain
// lua_CFunction. The count comes from the prepared statement, not from a row, so this works before
// the first step.
template <ColumnText get>
int GetList(lua_State* L) {
    Statement& stmt = CheckStmt(L, 1);
    int count = sqlite3_column_count(stmt.vm);
    lua_createtable(L, count, 0);
    for (int i = 0; i < count; ++i) {
        PushOptional(L, get(stmt.vm, i));
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

template <ColumnText get>
int GetUList(lua_State* L) {
    Statement& stmt = CheckStmt(L, 1);
    int count = sqlite3_column_count(stmt.vm);
    luaL_checkstack(L, count, "too many columns");
    for (int i = 0; i < count; ++i) {
        PushOptional(L, get(stmt.vm, i));
    }
    return count;
}

int GetNamedTypes(lua_State* L) {
    Statement& stmt = CheckStmt(L, 1);
    int count = sqlite3_column_count(stmt.vm);
    lua_createtable(L, 0, count);
    for (int i = 0; i < count; ++i) {
        lua_pushstring(L, sqlite3_column_name(stmt.vm, i));
        PushOptional(L, sqlite3_column_decltype(stmt.vm, i));
        // A column without a declared type stores nil, which leaves its name out of the table.
        lua_rawset(L, -3);
    }
    return 1;
}

template <ColumnText get>
int GetOne(lua_State* L) {
    Statement& stmt = CheckStmt(L, 1);
    // CheckColumn looks at the current row, so unlike the lists this needs a step that produced a
    // row first.
    PushOptional(L, get(stmt.vm, CheckColumn(L, stmt, 2)));
    return 1;
}

int LastInsertRowid(lua_State* L) {
    Statement& stmt = CheckStmt(L, 1);
    // Reports the connection's last insert, whichever statement made it.
    lua_pushnumber(L, static_cast<lua_Number>(sqlite3_last_insert_rowid(stmt.conn->db)));
    return 1;
}

enum class RowShape { Array, Named, Values };

// One step of an iterator: pushes the row, or finishes the statement and
// pushes nothing. Errors raise with SQLite's message.
template <RowShape shape>
int Next(lua_State* L) {
    Statement& stmt = CheckStmt(L, 1);
    CheckIdle(L, stmt);
    int rc = Step(stmt);
    if (rc == SQLITE_ROW) {
        switch (shape) {
            case RowShape::Array:
                PushValues(L, stmt);
                return 1;
            case RowShape::Named:
                PushNamedValues(L, stmt);
                return 1;
            case RowShape::Values:
                return PushUValues(L, stmt);
        }
    }
    // Copied before the reset or finalize below, which can replace the text held by the
    // connection.
    std::string message = sqlite3_errmsg(stmt.conn->db);
    if (rc == SQLITE_DONE) {
        // A temp statement belongs to the loop alone and is finalized at the end; a script's own
        // statement is reset so it can be iterated again. Returning no values ends the for loop.
        rc = stmt.temp ? sqlite3_finalize(stmt.vm) : sqlite3_reset(stmt.vm);
        if (stmt.temp) {
            stmt.vm = nullptr;
            stmt.Finalize();
        }
        if (rc == SQLITE_OK) {
            return 0;
        }
    } else if (stmt.temp) {
        stmt.Finalize();
    } else {
        sqlite3_reset(stmt.vm);
    }
    return luaL_error(L, "%s", message.c_str());
}

template <RowShape shape>
int StmtIterate(lua_State* L) {
    // Neither resets nor steps, so iteration goes on from wherever the statement stands.
    CheckStmt(L, 1);
    lua_pushcfunction(L, Next<shape>);
    lua_pushvalue(L, 1);
    return 2;
}

template <RowShape shape>
int DbIterate(lua_State* L) {
    Connection& conn = CheckDb(L, 1);
    std::size_t length = 0;
    const char* sql = luaL_checklstring(L, 2, &length);
    sqlite3_stmt* vm = nullptr;
    // Only the first statement in the text is run, as the tail is not requested.
    if (sqlite3_prepare_v2(conn.db, sql, static_cast<int>(length), &vm, nullptr) != SQLITE_OK) {
        return luaL_error(L, "%s", sqlite3_errmsg(conn.db));
    }
    auto* box = static_cast<DbBox*>(lua_touserdata(L, 1));
    // The userdata takes over vm before binding, because BindValue can raise and __gc then still
    // releases the statement.
    Statement& stmt = PushStatement(L, box->conn, vm);
    stmt.temp = true;
    int statementIdx = lua_gettop(L);
    // Database, SQL text and the new statement take three slots. With two parameters the top is 5,
    // so given is 2, and parameter i is at index i + 2.
    int given = statementIdx - 3;
    int count = sqlite3_bind_parameter_count(vm);
    int rc = SQLITE_OK;
    // A lone table supplies values by name or position through BindNames; otherwise the number of
    // values must match exactly.
    if (given == 1 && lua_istable(L, 3)) {
        rc = BindNames(L, vm, 3);
    } else if (given > 0 || count > 0) {
        if (given != count) {
            stmt.Finalize();
            return luaL_error(L, "Required either %d parameters or a single table, got %d.", count,
                              given);
        }
        for (int i = 1; i <= count && rc == SQLITE_OK; ++i) {
            rc = BindValue(L, vm, i, i + 2);
        }
    }
    if (rc != SQLITE_OK) {
        stmt.Finalize();
        return luaL_error(L, "%s", sqlite3_errstr(rc));
    }
    lua_pushcfunction(L, Next<shape>);
    lua_pushvalue(L, statementIdx);
    return 2;
}

int ToString(lua_State* L) {
    auto* stmt = static_cast<Statement*>(luaL_checkudata(L, 1, kStmtMeta));
    if (stmt->vm != nullptr) {
        lua_pushfstring(L, "sqlite virtual machine (%p)", static_cast<void*>(stmt));
    } else {
        lua_pushliteral(L, "sqlite virtual machine (closed)");
    }
    return 1;
}

int Gc(lua_State* L) {
    auto* stmt = static_cast<Statement*>(luaL_checkudata(L, 1, kStmtMeta));
    // A statement in the middle of its step is left alone, since SQLite is still using it.
    if (!stmt->running) {
        stmt->Finalize();
    }
    return 0;
}

// Several names share one function, for example idata with get_values and data with
// get_named_values. The last entry of nulls ends the list for registration.
const luaL_Reg kMethods[] = {
    {"isopen", IsOpen},
    {"step", StepMethod},
    {"reset", Reset},
    {"finalize", Finalize},
    {"columns", Columns},
    {"bind", Bind},
    {"bind_blob", BindBlob},
    {"bind_values", BindValues},
    {"bind_names", BindNamesMethod},
    {"bind_parameter_count", BindParameterCount},
    {"bind_parameter_name", BindParameterName},
    {"get_value", GetValue},
    {"get_values", GetValues},
    {"idata", GetValues},
    {"get_uvalues", GetUValues},
    {"get_named_values", GetNamedValues},
    {"data", GetNamedValues},
    {"get_names", GetList<sqlite3_column_name>},
    {"inames", GetList<sqlite3_column_name>},
    {"get_unames", GetUList<sqlite3_column_name>},
    {"get_types", GetList<sqlite3_column_decltype>},
    {"itypes", GetList<sqlite3_column_decltype>},
    {"get_utypes", GetUList<sqlite3_column_decltype>},
    {"get_named_types", GetNamedTypes},
    {"type", GetNamedTypes},
    {"get_name", GetOne<sqlite3_column_name>},
    {"get_type", GetOne<sqlite3_column_decltype>},
    {"rows", StmtIterate<RowShape::Array>},
    {"nrows", StmtIterate<RowShape::Named>},
    {"urows", StmtIterate<RowShape::Values>},
    {"last_insert_rowid", LastInsertRowid},
    {"__tostring", ToString},
    {"__gc", Gc},
    {nullptr, nullptr},
};

}  // namespace

int DbRows(lua_State* L) {
    return DbIterate<RowShape::Array>(L);
}
int DbNRows(lua_State* L) {
    return DbIterate<RowShape::Named>(L);
}
int DbURows(lua_State* L) {
    return DbIterate<RowShape::Values>(L);
}

void RegisterStatement(lua_State* L) {
    NewMetatable(L, kStmtMeta, kMethods);
}

}  // namespace orv::lsqlite3
