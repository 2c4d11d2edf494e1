// The "lsqlite3" module table: opening databases, constants, and the
// module-wide functions.

#include <mutex>
#include <string>
#include <unordered_map>

#include "scripting/modules/lsqlite3/Connection.h"
#include "scripting/modules/lsqlite3/DataVfs.h"
#include "scripting/modules/lsqlite3/Lsqlite3.h"

namespace orv::lsqlite3 {

namespace {

constexpr const char* kVersion = "0.9.5";

// The handles this module opened, with the Lua state and connection of
// each: open_ptr takes back only one of them (any other pointer would be
// read as a connection) and shares its connection rather than closing the
// handle twice.
struct OpenHandles {
    struct Entry {
        // Address of the Lua registry, which all coroutines of one Lua state share, so a handle
        // opened in one coroutine is found from another but not from a separate state.
        const void* state;
        // Weak, so the table never keeps a connection alive; an expired entry reads as not found.
        std::weak_ptr<Connection> conn;
    };
    std::mutex mutex;
    std::unordered_map<sqlite3*, Entry> entries;

    static OpenHandles& Get() {
        static OpenHandles handles;
        return handles;
    }
    void Add(lua_State* L, sqlite3* db, const std::shared_ptr<Connection>& conn) {
        std::lock_guard lock(mutex);
        // SQLite can hand out the address of a closed handle again, so entries whose connection is
        // gone or holds another handle are dropped before the new one goes in.
        std::erase_if(entries, [](const auto& e) {
            auto live = e.second.conn.lock();
            return !live || live->db != e.first;
        });
        entries[db] = Entry{lua_topointer(L, LUA_REGISTRYINDEX), conn};
    }
    std::shared_ptr<Connection> Find(lua_State* L, sqlite3* db) {
        std::lock_guard lock(mutex);
        auto it = entries.find(db);
        if (it == entries.end() || it->second.state != lua_topointer(L, LUA_REGISTRYINDEX)) {
            return nullptr;
        }
        auto conn = it->second.conn.lock();
        // Compares again because a live Connection object may no longer hold the handle it was
        // filed under.
        return conn && conn->db == db ? conn : nullptr;
    }
};

// Pushes a database object with a fresh, still unopened connection and returns a reference into
// the userdata, valid as long as that object stays on the stack. The box is constructed before the
// metatable is attached, so __gc does not meet raw memory.
std::shared_ptr<Connection>& PushDb(lua_State* L) {
    auto* box = new (lua_newuserdata(L, sizeof(DbBox))) DbBox{};
    luaL_getmetatable(L, kDbMeta);
    lua_setmetatable(L, -2);
    box->conn = std::make_shared<Connection>();
    box->conn->L = L;
    // The registry reference keeps the coroutine from being collected, as the connection stores a
    // raw lua_State pointer to it.
    lua_pushthread(L);
    box->conn->homeRef = luaL_ref(L, LUA_REGISTRYINDEX);
    box->conn->home = L;
    return box->conn;
}

// Returns nil, code and message. Lua takes just the top three values, so a database object already
// pushed below them is dropped and left to the collector.
int OpenFailure(lua_State* L, int code, const char* message) {
    lua_pushnil(L);
    lua_pushinteger(L, code);
    lua_pushstring(L, message);
    return 3;
}

int OpenNamed(lua_State* L, const std::string& name, int flags) {
    std::string error;
    // The main file is resolved here to give the script a readable error; names reaching SQLite
    // later, such as an ATTACH target, are resolved by the VFS.
    std::optional<std::string> path = ResolveDataPath(name, &error);
    if (!path) {
        return OpenFailure(L, SQLITE_CANTOPEN, error.c_str());
    }
    // URI names could point anywhere and carry their own options.
    flags &= ~SQLITE_OPEN_URI;
    std::shared_ptr<Connection>& conn = PushDb(L);
    int rc = sqlite3_open_v2(path->c_str(), &conn->db, flags, DataVfsName());
    if (rc != SQLITE_OK) {
        // SQLite usually supplies a handle even when opening fails. The message belongs to that
        // handle, so it is copied before Close; sqlite3_errstr covers the case with no handle.
        std::string message = conn->db != nullptr ? sqlite3_errmsg(conn->db) : sqlite3_errstr(rc);
        conn->Close();
        return OpenFailure(L, rc, message.c_str());
    }
    OpenHandles::Get().Add(L, conn->db, conn);
    return 1;
}

int Open(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    int flags = static_cast<int>(luaL_optinteger(L, 2, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
    return OpenNamed(L, name, flags);
}

int OpenMemory(lua_State* L) {
    return OpenNamed(L, ":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

int OpenPtr(lua_State* L) {
    auto* db = static_cast<sqlite3*>(lua_touserdata(L, 1));
    // lua_touserdata also returns an address for full userdata, so only light userdata goes to the
    // lookup; anything else ends in the argument error.
    std::shared_ptr<Connection> conn =
        lua_islightuserdata(L, 1) ? OpenHandles::Get().Find(L, db) : nullptr;
    if (!conn) {
        return luaL_argerror(L, 1, "not a valid SQLite3 pointer");
    }
    // The new object shares the connection; whichever closes first closes it.
    new (lua_newuserdata(L, sizeof(DbBox))) DbBox{conn};
    luaL_getmetatable(L, kDbMeta);
    lua_setmetatable(L, -2);
    return 1;
}

int Complete(lua_State* L) {
    // Tests only whether the text ends in a finished statement, as a line-reading prompt needs; it
    // does not check the syntax.
    lua_pushboolean(L, sqlite3_complete(luaL_checkstring(L, 1)));
    return 1;
}

int Version(lua_State* L) {
    lua_pushstring(L, sqlite3_libversion());
    return 1;
}

int LVersion(lua_State* L) {
    lua_pushstring(L, kVersion);
    return 1;
}

// Temporary files may only go inside the data directory as well.
int TempDirectory(lua_State* L) {
    // sqlite3_temp_directory is one setting for the whole process. The old value is copied first
    // because the string is freed below, and had tells an unset directory (nil) from an empty one.
    std::string previous = sqlite3_temp_directory != nullptr ? sqlite3_temp_directory : "";
    bool had = sqlite3_temp_directory != nullptr;
    if (lua_gettop(L) > 0) {
        if (lua_isnil(L, 1)) {
            sqlite3_free(sqlite3_temp_directory);
            sqlite3_temp_directory = nullptr;
        } else {
            std::string error;
            std::optional<std::string> path = ResolveDataPath(luaL_checkstring(L, 1), &error);
            // ResolveDataPath lets "" and ":memory:" through unchanged for databases, but neither
            // names a directory.
            if (!path || path->empty() || *path == ":memory:") {
                return luaL_error(L, "%s", path ? "invalid temporary directory" : error.c_str());
            }
            sqlite3_free(sqlite3_temp_directory);
            // SQLite requires this string to come from its own allocator, since it may free it
            // itself.
            sqlite3_temp_directory = sqlite3_mprintf("%s", path->c_str());
        }
    }
    if (had) {
        lua_pushstring(L, previous.c_str());
    } else {
        lua_pushnil(L);
    }
    return 1;
}

int ReadOnly(lua_State* L) {
    return luaL_error(L, "attempt to change readonly table");
}

const luaL_Reg kFunctions[] = {
    {"open", Open},         {"open_memory", OpenMemory},
    {"open_ptr", OpenPtr},  {"backup_init", BackupInit},
    {"complete", Complete}, {"version", Version},
    {"lversion", LVersion}, {"temp_directory", TempDirectory},
    {nullptr, nullptr},
};

struct Constant {
    const char* name;
    int value;
};

// Scripts see these without the SQLITE_ prefix and can combine open flags by adding:
// OPEN_READWRITE + OPEN_CREATE is 2 + 4 = 6, the default in Open. OPEN_URI is accepted, but
// OpenNamed clears it.
const Constant kConstants[] = {
    {"OK", SQLITE_OK},
    {"ERROR", SQLITE_ERROR},
    {"INTERNAL", SQLITE_INTERNAL},
    {"PERM", SQLITE_PERM},
    {"ABORT", SQLITE_ABORT},
    {"BUSY", SQLITE_BUSY},
    {"LOCKED", SQLITE_LOCKED},
    {"NOMEM", SQLITE_NOMEM},
    {"READONLY", SQLITE_READONLY},
    {"INTERRUPT", SQLITE_INTERRUPT},
    {"IOERR", SQLITE_IOERR},
    {"CORRUPT", SQLITE_CORRUPT},
    {"NOTFOUND", SQLITE_NOTFOUND},
    {"FULL", SQLITE_FULL},
    {"CANTOPEN", SQLITE_CANTOPEN},
    {"PROTOCOL", SQLITE_PROTOCOL},
    {"EMPTY", SQLITE_EMPTY},
    {"SCHEMA", SQLITE_SCHEMA},
    {"TOOBIG", SQLITE_TOOBIG},
    {"CONSTRAINT", SQLITE_CONSTRAINT},
    {"MISMATCH", SQLITE_MISMATCH},
    {"MISUSE", SQLITE_MISUSE},
    {"NOLFS", SQLITE_NOLFS},
    {"FORMAT", SQLITE_FORMAT},
    {"RANGE", SQLITE_RANGE},
    {"NOTADB", SQLITE_NOTADB},
    {"ROW", SQLITE_ROW},
    {"DONE", SQLITE_DONE},
    {"INTEGER", SQLITE_INTEGER},
    {"FLOAT", SQLITE_FLOAT},
    {"TEXT", SQLITE_TEXT},
    {"BLOB", SQLITE_BLOB},
    {"NULL", SQLITE_NULL},
    {"CREATE_INDEX", SQLITE_CREATE_INDEX},
    {"CREATE_TABLE", SQLITE_CREATE_TABLE},
    {"CREATE_TEMP_INDEX", SQLITE_CREATE_TEMP_INDEX},
    {"CREATE_TEMP_TABLE", SQLITE_CREATE_TEMP_TABLE},
    {"CREATE_TEMP_TRIGGER", SQLITE_CREATE_TEMP_TRIGGER},
    {"CREATE_TEMP_VIEW", SQLITE_CREATE_TEMP_VIEW},
    {"CREATE_TRIGGER", SQLITE_CREATE_TRIGGER},
    {"CREATE_VIEW", SQLITE_CREATE_VIEW},
    {"DELETE", SQLITE_DELETE},
    {"DROP_INDEX", SQLITE_DROP_INDEX},
    {"DROP_TABLE", SQLITE_DROP_TABLE},
    {"DROP_TEMP_INDEX", SQLITE_DROP_TEMP_INDEX},
    {"DROP_TEMP_TABLE", SQLITE_DROP_TEMP_TABLE},
    {"DROP_TEMP_TRIGGER", SQLITE_DROP_TEMP_TRIGGER},
    {"DROP_TEMP_VIEW", SQLITE_DROP_TEMP_VIEW},
    {"DROP_TRIGGER", SQLITE_DROP_TRIGGER},
    {"DROP_VIEW", SQLITE_DROP_VIEW},
    {"INSERT", SQLITE_INSERT},
    {"PRAGMA", SQLITE_PRAGMA},
    {"READ", SQLITE_READ},
    {"SELECT", SQLITE_SELECT},
    {"TRANSACTION", SQLITE_TRANSACTION},
    {"UPDATE", SQLITE_UPDATE},
    {"ATTACH", SQLITE_ATTACH},
    {"DETACH", SQLITE_DETACH},
    {"ALTER_TABLE", SQLITE_ALTER_TABLE},
    {"REINDEX", SQLITE_REINDEX},
    {"ANALYZE", SQLITE_ANALYZE},
    {"CREATE_VTABLE", SQLITE_CREATE_VTABLE},
    {"DROP_VTABLE", SQLITE_DROP_VTABLE},
    {"FUNCTION", SQLITE_FUNCTION},
    {"SAVEPOINT", SQLITE_SAVEPOINT},
    {"OPEN_READONLY", SQLITE_OPEN_READONLY},
    {"OPEN_READWRITE", SQLITE_OPEN_READWRITE},
    {"OPEN_CREATE", SQLITE_OPEN_CREATE},
    {"OPEN_URI", SQLITE_OPEN_URI},
    {"OPEN_MEMORY", SQLITE_OPEN_MEMORY},
    {"OPEN_NOMUTEX", SQLITE_OPEN_NOMUTEX},
    {"OPEN_FULLMUTEX", SQLITE_OPEN_FULLMUTEX},
    {"OPEN_SHAREDCACHE", SQLITE_OPEN_SHAREDCACHE},
    {"OPEN_PRIVATECACHE", SQLITE_OPEN_PRIVATECACHE},
};

}  // namespace

}  // namespace orv::lsqlite3

extern "C" int luaopen_lsqlite3(lua_State* L) {
    using namespace orv::lsqlite3;
    // The metatables come first because PushDb and OpenPtr look theirs up by name when an object
    // is made.
    RegisterDatabase(L);
    RegisterStatement(L);
    RegisterContext(L);
    RegisterBackup(L);
    // Creates or reuses the global table sqlite3, also stored in package.loaded, and leaves it on
    // the stack for the steps below.
    luaL_register(L, "sqlite3", kFunctions);
    for (const Constant& constant : kConstants) {
        lua_pushstring(L, constant.name);
        lua_pushinteger(L, constant.value);
        lua_rawset(L, -3);
    }
    // The table is its own metatable: new keys are refused.
    lua_pushliteral(L, "__newindex");
    lua_pushcfunction(L, ReadOnly);
    lua_rawset(L, -3);
    // One copy is consumed by lua_setmetatable, and the other stays as the return value.
    lua_pushvalue(L, -1);
    lua_setmetatable(L, -2);
    return 1;
}
