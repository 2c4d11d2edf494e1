// Online backups between two open databases.

#include "scripting/modules/lsqlite3/Connection.h"

namespace orv::lsqlite3 {

int Backup::Finish() {
    int rc = sqlite3_backup_finish(backup);
    backup = nullptr;
    // Each end forgets this backup before its reference is dropped, because the reset may destroy
    // the connection. With the same connection at both ends the second erase finds nothing.
    for (std::shared_ptr<Connection>* end : {&target, &source}) {
        if (*end) {
            (*end)->backups.erase(this);
            end->reset();
        }
    }
    return rc;
}

namespace {

// Finish clears the backup pointer, so a script that uses the object afterwards gets this error
// instead of a call on a freed handle.
Backup& CheckBackup(lua_State* L) {
    auto* bu = static_cast<Backup*>(luaL_checkudata(L, 1, kBackupMeta));
    if (bu->backup == nullptr) {
        luaL_argerror(L, 1, "attempt to use closed sqlite database backup");
    }
    return *bu;
}

int Step(lua_State* L) {
    Backup& bu = CheckBackup(L);
    lua_pushinteger(L, sqlite3_backup_step(bu.backup, static_cast<int>(luaL_checkinteger(L, 2))));
    return 1;
}

int Remaining(lua_State* L) {
    lua_pushinteger(L, sqlite3_backup_remaining(CheckBackup(L).backup));
    return 1;
}

int PageCount(lua_State* L) {
    lua_pushinteger(L, sqlite3_backup_pagecount(CheckBackup(L).backup));
    return 1;
}

int Finish(lua_State* L) {
    lua_pushinteger(L, CheckBackup(L).Finish());
    return 1;
}

// Skips CheckBackup, as collecting an already finished backup must not raise. No destructor is
// run, so Finish has to be what releases both connection references.
int Gc(lua_State* L) {
    auto* bu = static_cast<Backup*>(luaL_checkudata(L, 1, kBackupMeta));
    if (bu->backup != nullptr) {
        bu->Finish();
    }
    return 0;
}

const luaL_Reg kMethods[] = {
    {"step", Step}, {"remaining", Remaining}, {"pagecount", PageCount}, {"finish", Finish},
    {"__gc", Gc},   {nullptr, nullptr},
};

}  // namespace

int BackupInit(lua_State* L) {
    Connection& target = CheckDb(L, 1);
    const char* targetName = luaL_checkstring(L, 2);
    Connection& source = CheckDb(L, 3);
    const char* sourceName = luaL_checkstring(L, 4);
    sqlite3_backup* backup = sqlite3_backup_init(target.db, targetName, source.db, sourceName);
    // The script gets no value; SQLite leaves the error on the target database.
    if (backup == nullptr) {
        return 0;
    }
    auto* bu = new (lua_newuserdata(L, sizeof(Backup))) Backup{};
    bu->backup = backup;
    bu->target = static_cast<DbBox*>(lua_touserdata(L, 1))->conn;
    bu->source = static_cast<DbBox*>(lua_touserdata(L, 3))->conn;
    // Registered at both ends, so that closing either connection finishes the backup first.
    target.backups.insert(bu);
    source.backups.insert(bu);
    luaL_getmetatable(L, kBackupMeta);
    lua_setmetatable(L, -2);
    return 1;
}

void RegisterBackup(lua_State* L) {
    NewMetatable(L, kBackupMeta, kMethods);
}

}  // namespace orv::lsqlite3
