// The db methods that hand SQLite a script callback, and the function
// context scripts see inside their SQL functions. Every call into Lua is
// protected: a raised error never unwinds through SQLite's frames.

#include <string>

#include "scripting/modules/lsqlite3/Connection.h"

namespace orv::lsqlite3 {

namespace {

// One registered SQL function. SQLite holds it as user data from Register until DestroyFunction
// frees it.
struct Function {
    Connection* conn;
    int function = LUA_NOREF;  // scalar function, or the aggregate's step
    int final = LUA_NOREF;
    int udata = LUA_NOREF;
};

// A function context userdata; valid only while its call runs.
struct Context {
    sqlite3_context* ctx = nullptr;
    Function* function = nullptr;
    bool aggregate = false;
};

// SQLite calls this when the function is replaced, when registering it fails and when the database
// closes. It uses home because the thread in L is not kept alive; Connection::Close clears home
// only after closing the handle.
void DestroyFunction(void* data) {
    auto* fn = static_cast<Function*>(data);
    if (fn->conn->home != nullptr) {
        for (int ref : {fn->function, fn->final, fn->udata}) {
            // luaL_unref ignores LUA_NOREF and LUA_REFNIL, so a scalar function's unused final
            // needs no test.
            luaL_unref(fn->conn->home, LUA_REGISTRYINDEX, ref);
        }
    }
    delete fn;
}

Context& CheckCtx(lua_State* L) {
    auto* ctx = static_cast<Context*>(luaL_checkudata(L, 1, kCtxMeta));
    if (ctx->ctx == nullptr) {
        luaL_argerror(L, 1, "function context used after its call");
    }
    return *ctx;
}

// The registry reference slot of an aggregate group's data.
int* AggregateSlot(lua_State* L, Context& ctx) {
    if (!ctx.aggregate) {
        luaL_error(L, "attempt to call aggregate method from scalar function");
    }
    // SQLite gives the same zero-filled int for each call of one group, so 0 means nothing is
    // stored yet; null means it is out of memory.
    return static_cast<int*>(sqlite3_aggregate_context(ctx.ctx, sizeof(int)));
}

// Calls the registered function with (ctx, args...); reports a raised
// error as the SQL error.
void CallFunction(sqlite3_context* sqlCtx, int ref, bool aggregate, int argc,
                  sqlite3_value** argv) {
    auto* fn = static_cast<Function*>(sqlite3_user_data(sqlCtx));
    lua_State* L = fn->conn->L;
    int top = lua_gettop(L);
    // Room for the function, the context, the arguments and temporaries such as the metatable; Lua
    // does not grow the stack for C code by itself.
    if (!lua_checkstack(L, argc + 4)) {
        sqlite3_result_error(sqlCtx, "too many arguments", -1);
        return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    auto* ctx = static_cast<Context*>(lua_newuserdata(L, sizeof(Context)));
    *ctx = Context{sqlCtx, fn, aggregate};
    luaL_getmetatable(L, kCtxMeta);
    lua_setmetatable(L, -2);
    for (int i = 0; i < argc; ++i) {
        PushValue(L, argv[i]);
    }
    // No results are asked for: what the script function returns is dropped, and a value reaches
    // SQL only through the context's result methods. If none is called, the SQL result is NULL.
    if (lua_pcall(L, argc + 1, 0, 0) != 0) {
        std::size_t length = 0;
        const char* message = lua_tolstring(L, -1, &length);
        // Null for an error value that is neither string nor number, such as a table.
        if (message != nullptr) {
            sqlite3_result_error(sqlCtx, message, static_cast<int>(length));
        } else {
            sqlite3_result_error(sqlCtx, "error in Lua function", -1);
        }
    }
    ctx->ctx = nullptr;
    lua_settop(L, top);
}

void Scalar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    CallFunction(ctx, static_cast<Function*>(sqlite3_user_data(ctx))->function, false, argc, argv);
}

void AggregateStep(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    CallFunction(ctx, static_cast<Function*>(sqlite3_user_data(ctx))->function, true, argc, argv);
}

void AggregateFinal(sqlite3_context* ctx) {
    auto* fn = static_cast<Function*>(sqlite3_user_data(ctx));
    // Called before the slot is released, since the final function may still read the group's
    // data.
    CallFunction(ctx, fn->final, true, 0, nullptr);
    // Size 0 allocates nothing, so a group that never used its data gives null here. A stored nil
    // is the negative LUA_REFNIL, which the test below skips too.
    int* slot = static_cast<int*>(sqlite3_aggregate_context(ctx, 0));
    if (slot != nullptr && *slot > 0) {
        luaL_unref(fn->conn->L, LUA_REGISTRYINDEX, *slot);
        *slot = 0;
    }
}

int Register(lua_State* L, bool aggregate) {
    Connection& conn = CheckDb(L, 1);
    const char* name = luaL_checkstring(L, 2);
    int nargs = static_cast<int>(luaL_checkinteger(L, 3));
    // The arguments are checked before the allocation, because a raised error would leave fn
    // without an owner.
    luaL_checktype(L, 4, LUA_TFUNCTION);
    int udataIdx = 5;
    if (aggregate) {
        luaL_checktype(L, 5, LUA_TFUNCTION);
        udataIdx = 6;
    }
    auto* fn = new Function{&conn};
    lua_pushvalue(L, 4);
    fn->function = luaL_ref(L, LUA_REGISTRYINDEX);
    if (aggregate) {
        lua_pushvalue(L, 5);
        fn->final = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    lua_pushvalue(L, udataIdx);
    fn->udata = luaL_ref(L, LUA_REGISTRYINDEX);
    // SQLite takes over fn here. If this fails it calls DestroyFunction itself, so deleting fn on
    // a bad rc would free it twice.
    int rc = sqlite3_create_function_v2(
        conn.db, name, nargs, SQLITE_UTF8, fn, aggregate ? nullptr : Scalar,
        aggregate ? AggregateStep : nullptr, aggregate ? AggregateFinal : nullptr, DestroyFunction);
    lua_pushboolean(L, rc == SQLITE_OK);
    return 1;
}

int CreateFunction(lua_State* L) {
    return Register(L, false);
}

int CreateAggregate(lua_State* L) {
    return Register(L, true);
}

struct Collation {
    Connection* conn;
    int function;
};

// The result's sign gives the order: negative puts a before b, 0 makes them equal. The buffers
// need not be zero-terminated, hence the lengths. A raised error counts as equal.
int Collate(void* data, int lengthA, const void* a, int lengthB, const void* b) {
    auto* collation = static_cast<Collation*>(data);
    lua_State* L = collation->conn->L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, collation->function);
    lua_pushlstring(L, static_cast<const char*>(a), static_cast<std::size_t>(lengthA));
    lua_pushlstring(L, static_cast<const char*>(b), static_cast<std::size_t>(lengthB));
    int result = 0;
    if (lua_pcall(L, 2, 1, 0) == 0) {
        result = static_cast<int>(lua_tointeger(L, -1));
    }
    // One value is there in either case, the result or the error message.
    lua_pop(L, 1);
    return result;
}

void DestroyCollation(void* data) {
    auto* collation = static_cast<Collation*>(data);
    if (collation->conn->home != nullptr) {
        luaL_unref(collation->conn->home, LUA_REGISTRYINDEX, collation->function);
    }
    delete collation;
}

int CreateCollation(lua_State* L) {
    Connection& conn = CheckDb(L, 1);
    const char* name = luaL_checkstring(L, 2);
    if (lua_isnoneornil(L, 3)) {
        // A null comparison function removes the collation, and SQLite then runs DestroyCollation
        // on the old one.
        sqlite3_create_collation_v2(conn.db, name, SQLITE_UTF8, nullptr, nullptr, nullptr);
        return 0;
    }
    if (!lua_isfunction(L, 3)) {
        return luaL_error(L, "create_collation: function or nil expected");
    }
    lua_pushvalue(L, 3);
    auto* collation = new Collation{&conn, luaL_ref(L, LUA_REGISTRYINDEX)};
    sqlite3_create_collation_v2(conn.db, name, SQLITE_UTF8, collation, Collate, DestroyCollation);
    return 0;
}

// Calls cb(udata, extra...) protected; nresult 1 leaves the result's truth.
bool Notify(Connection& conn, const Callback& cb, int extra, bool* truthy) {
    lua_State* L = conn.L;
    // The extra arguments are already on the stack; slide the callback under them.
    if (!PushCallback(L, cb)) {
        // The waiting arguments are dropped to keep the stack balanced; truthy keeps the value the
        // caller gave it.
        lua_pop(L, extra);
        return false;
    }
    // Two inserts move both values below the arguments. With extra = 2 the stack a, b, fn, udata
    // becomes udata, a, b, fn and then fn, udata, a, b, the order lua_pcall needs.
    lua_insert(L, -(extra + 2));
    lua_insert(L, -(extra + 2));
    bool ok = lua_pcall(L, extra + 1, 1, 0) == 0;
    if (truthy != nullptr) {
        *truthy = ok && lua_toboolean(L, -1);
    }
    lua_pop(L, 1);
    return ok;
}

// Only SQLITE_TRACE_STMT is asked for, and for that event the last argument is the SQL text.
int TraceCallback(unsigned, void* data, void*, void* sql) {
    auto* conn = static_cast<Connection*>(data);
    lua_pushstring(conn->L, static_cast<const char*>(sql));
    Notify(*conn, conn->trace, 1, nullptr);
    return 0;
}

int Trace(lua_State* L) {
    Connection& conn = CheckDb(L, 1);
    SetCallback(L, conn, conn.trace, 2, 3);
    sqlite3_trace_v2(conn.db, conn.trace.Set() ? SQLITE_TRACE_STMT : 0,
                     conn.trace.Set() ? TraceCallback : nullptr, &conn);
    return 0;
}

// A non-zero return interrupts the running statement. A handler returning false leaves stop false
// and Notify true, which gives 0.
int ProgressCallback(void* data) {
    auto* conn = static_cast<Connection*>(data);
    bool stop = false;
    // An error in the handler interrupts, as a truthy result does.
    return Notify(*conn, conn->progress, 0, &stop) && !stop ? 0 : 1;
}

int ProgressHandler(lua_State* L) {
    Connection& conn = CheckDb(L, 1);
    if (lua_isnoneornil(L, 2)) {
        conn.Release(conn.progress);
        sqlite3_progress_handler(conn.db, 0, nullptr, nullptr);
        return 0;
    }
    int n = static_cast<int>(luaL_checkinteger(L, 2));
    // Checked before SetCallback, which releases the old handler first. A wrong argument thus
    // leaves the old one working; an unset callback would make ProgressCallback interrupt every
    // statement it watches.
    luaL_checktype(L, 3, LUA_TFUNCTION);
    SetCallback(L, conn, conn.progress, 3, 4);
    sqlite3_progress_handler(conn.db, n, ProgressCallback, &conn);
    return 0;
}

// The first call for a lock has tries 0. A falsy result or an error leaves retry false, and SQLite
// stops waiting.
int BusyCallback(void* data, int tries) {
    auto* conn = static_cast<Connection*>(data);
    lua_pushinteger(conn->L, tries);
    bool retry = false;
    Notify(*conn, conn->busy, 1, &retry);
    return retry ? 1 : 0;
}

int BusyHandler(lua_State* L) {
    Connection& conn = CheckDb(L, 1);
    SetCallback(L, conn, conn.busy, 2, 3);
    sqlite3_busy_handler(conn.db, conn.busy.Set() ? BusyCallback : nullptr, &conn);
    return 0;
}

void UpdateCallback(void* data, int op, const char* dbName, const char* table,
                    sqlite3_int64 rowid) {
    auto* conn = static_cast<Connection*>(data);
    lua_State* L = conn->L;
    lua_pushinteger(L, op);
    lua_pushstring(L, dbName);
    lua_pushstring(L, table);
    // A rowid beyond 2^53 reaches the script as text. The 4 below must match the number of values
    // pushed here.
    PushInteger(L, rowid);
    Notify(*conn, conn->update, 4, nullptr);
}

int UpdateHook(lua_State* L) {
    Connection& conn = CheckDb(L, 1);
    SetCallback(L, conn, conn.update, 2, 3);
    sqlite3_update_hook(conn.db, conn.update.Set() ? UpdateCallback : nullptr, &conn);
    return 0;
}

// A truthy result turns the commit into a rollback. An error leaves the flag false and the commit
// goes ahead, unlike in ProgressCallback, where an error stops the statement.
int CommitCallback(void* data) {
    auto* conn = static_cast<Connection*>(data);
    bool rollback = false;
    Notify(*conn, conn->commit, 0, &rollback);
    return rollback ? 1 : 0;
}

int CommitHook(lua_State* L) {
    Connection& conn = CheckDb(L, 1);
    SetCallback(L, conn, conn.commit, 2, 3);
    sqlite3_commit_hook(conn.db, conn.commit.Set() ? CommitCallback : nullptr, &conn);
    return 0;
}

void RollbackCallback(void* data) {
    auto* conn = static_cast<Connection*>(data);
    Notify(*conn, conn->rollback, 0, nullptr);
}

int RollbackHook(lua_State* L) {
    Connection& conn = CheckDb(L, 1);
    SetCallback(L, conn, conn.rollback, 2, 3);
    sqlite3_rollback_hook(conn.db, conn.rollback.Set() ? RollbackCallback : nullptr, &conn);
    return 0;
}

// Function-context methods.

int UserData(lua_State* L) {
    Context& ctx = CheckCtx(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ctx.function->udata);
    return 1;
}

int GetAggregateData(lua_State* L) {
    Context& ctx = CheckCtx(L);
    int* slot = AggregateSlot(L, ctx);
    if (slot == nullptr || *slot <= 0) {
        lua_pushnil(L);
    } else {
        lua_rawgeti(L, LUA_REGISTRYINDEX, *slot);
    }
    return 1;
}

int SetAggregateData(lua_State* L) {
    Context& ctx = CheckCtx(L);
    int* slot = AggregateSlot(L, ctx);
    if (slot == nullptr) {
        return luaL_error(L, "out of memory");
    }
    // Without this release, a step that replaces its data on each row would leave every earlier
    // value in the registry.
    if (*slot > 0) {
        luaL_unref(L, LUA_REGISTRYINDEX, *slot);
    }
    // Puts the value on top for luaL_ref, with nil for a missing one.
    lua_settop(L, 2);
    *slot = luaL_ref(L, LUA_REGISTRYINDEX);
    return 0;
}

int AggregateCount(lua_State* L) {
    Context& ctx = CheckCtx(L);
    // Called for its check that this is an aggregate's context; the slot is not needed.
    AggregateSlot(L, ctx);
    lua_pushinteger(L, sqlite3_aggregate_count(ctx.ctx));
    return 1;
}

int Result(lua_State* L) {
    Context& ctx = CheckCtx(L);
    switch (lua_type(L, 2)) {
        case LUA_TNONE:
        case LUA_TNIL:
            sqlite3_result_null(ctx.ctx);
            break;
        case LUA_TNUMBER:
            // Numbers go out as REAL, so result(3) yields 3.0; result_int yields an INTEGER.
            sqlite3_result_double(ctx.ctx, lua_tonumber(L, 2));
            break;
        case LUA_TSTRING: {
            std::size_t length = 0;
            const char* text = lua_tolstring(L, 2, &length);
            // SQLITE_TRANSIENT makes SQLite copy the bytes, as Lua may collect the string once the
            // function has returned.
            sqlite3_result_text(ctx.ctx, text, static_cast<int>(length), SQLITE_TRANSIENT);
            break;
        }
        default:
            // Booleans and tables end up here; CallFunction turns the raised error into the SQL
            // error.
            return luaL_error(L, "invalid result type %s", luaL_typename(L, 2));
    }
    return 0;
}

int ResultNull(lua_State* L) {
    sqlite3_result_null(CheckCtx(L).ctx);
    return 0;
}

int ResultNumber(lua_State* L) {
    sqlite3_result_double(CheckCtx(L).ctx, luaL_checknumber(L, 2));
    return 0;
}

int ResultInt(lua_State* L) {
    sqlite3_result_int(CheckCtx(L).ctx, static_cast<int>(luaL_checkinteger(L, 2)));
    return 0;
}

int ResultText(lua_State* L) {
    Context& ctx = CheckCtx(L);
    std::size_t length = 0;
    const char* text = luaL_checklstring(L, 2, &length);
    sqlite3_result_text(ctx.ctx, text, static_cast<int>(length), SQLITE_TRANSIENT);
    return 0;
}

int ResultBlob(lua_State* L) {
    Context& ctx = CheckCtx(L);
    std::size_t length = 0;
    const char* data = luaL_checklstring(L, 2, &length);
    sqlite3_result_blob(ctx.ctx, data, static_cast<int>(length), SQLITE_TRANSIENT);
    return 0;
}

// Records the error without raising it in Lua, so the script function runs on until it returns.
int ResultError(lua_State* L) {
    Context& ctx = CheckCtx(L);
    std::size_t length = 0;
    const char* text = luaL_checklstring(L, 2, &length);
    sqlite3_result_error(ctx.ctx, text, static_cast<int>(length));
    return 0;
}

// Checks only the type, so a context can still be printed after its call.
int CtxToString(lua_State* L) {
    lua_pushfstring(L, "sqlite function context (%p)", luaL_checkudata(L, 1, kCtxMeta));
    return 1;
}

const luaL_Reg kContextMethods[] = {
    {"user_data", UserData},
    {"get_aggregate_data", GetAggregateData},
    {"set_aggregate_data", SetAggregateData},
    {"aggregate_count", AggregateCount},
    {"result", Result},
    {"result_null", ResultNull},
    {"result_number", ResultNumber},
    {"result_double", ResultNumber},
    {"result_int", ResultInt},
    {"result_text", ResultText},
    {"result_blob", ResultBlob},
    {"result_error", ResultError},
    {"__tostring", CtxToString},
    {nullptr, nullptr},
};

}  // namespace

// The extern declaration in Connection.h gives this const array external linkage; without it the
// name would be local to this unit.
const luaL_Reg kCallbackMethods[] = {
    {"create_function", CreateFunction},   {"create_aggregate", CreateAggregate},
    {"create_collation", CreateCollation}, {"trace", Trace},
    {"progress_handler", ProgressHandler}, {"busy_handler", BusyHandler},
    {"update_hook", UpdateHook},           {"commit_hook", CommitHook},
    {"rollback_hook", RollbackHook},       {nullptr, nullptr},
};

void RegisterContext(lua_State* L) {
    NewMetatable(L, kCtxMeta, kContextMethods);
}

}  // namespace orv::lsqlite3
