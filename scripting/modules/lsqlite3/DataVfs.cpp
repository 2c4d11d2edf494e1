/*
 * Builds a SQLite VFS that keeps named files under the application's data directory and forwards
 * the real work to the platform VFS. ResolveDataPath turns a name into an absolute path and
 * refuses one that leaves the root; SQLite reaches it through FullPathname before Open tests the
 * resulting path again. DataVfsName copies, patches and registers the VFS once, so its result can
 * be handed to sqlite3_open_v2 straight away.
 */
#include "scripting/modules/lsqlite3/DataVfs.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>

#include "engine/Application.h"

namespace fs = std::filesystem;

namespace orv::lsqlite3 {

namespace {

bool Inside(const fs::path& root, const fs::path& path) {
    std::error_code ec;
    // weakly_canonical resolves links in the part that exists and accepts a missing tail, so a
    // database not yet created can be tested. With root /data, /data/a.db gives a.db, while /x.db
    // gives ../x.db and fails.
    fs::path base = fs::weakly_canonical(root, ec);
    if (ec) {
        return false;
    }
    fs::path full = fs::weakly_canonical(path, ec);
    if (ec) {
        return false;
    }
    fs::path rel = full.lexically_relative(base);
    return !rel.empty() && *rel.begin() != "..";
}

// The platform VFS this one forwards to (its pAppData and file methods stay
// as they are; only naming and opening are checked).
sqlite3_vfs* Base() {
    static sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    return base;
}

int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    std::string error;
    std::optional<std::string> path = ResolveDataPath(name, &error);
    if (!path) {
        return SQLITE_CANTOPEN;
    }
    return Base()->xFullPathname(Base(), path->c_str(), size, out);
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    // Temporary files have no name; every named file must be in the data directory.
    if (name != nullptr && !Inside(engine::Application::persistentDataPath, name)) {
        return SQLITE_CANTOPEN;
    }
    return Base()->xOpen(Base(), name, file, flags, outFlags);
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    return Base()->xDelete(Base(), name, syncDir);
}

int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return Base()->xAccess(Base(), name, flags, out);
}

sqlite3_vfs* Vfs() {
    static sqlite3_vfs vfs = [] {
        // Copying the platform VFS keeps its file size, path limit and pAppData, which the
        // forwarded methods and file objects rely on.
        sqlite3_vfs v = *Base();
        v.pNext = nullptr;
        v.zName = "orv-data";
        v.xOpen = Open;
        v.xDelete = Delete;
        v.xAccess = Access;
        v.xFullPathname = FullPathname;
        return v;
    }();
    return &vfs;
}

}  // namespace

const char* DataVfsName() {
    static sqlite3_vfs* vfs = [] {
        sqlite3_vfs* v = Vfs();
        // Zero leaves the platform VFS as the default for other SQLite users in the process.
        sqlite3_vfs_register(v, 0);
        return v;
    }();
    return vfs->zName;
}

std::optional<std::string> ResolveDataPath(const std::string& name, std::string* error) {
    if (name.empty() || name == ":memory:") {
        return name;
    }
    const std::string& root = engine::Application::persistentDataPath;
    if (root.empty()) {
        *error = "no data directory for database '" + name + "'";
        return std::nullopt;
    }
    fs::path path(name);
    // An absolute name is kept as given and must still pass the Inside test below.
    if (path.is_relative()) {
        path = fs::path(root) / path;
    }
    path = path.lexically_normal();
    if (!Inside(root, path)) {
        *error = "database path leaves the data directory: " + name;
        return std::nullopt;
    }
    return path.string();
}

}  // namespace orv::lsqlite3
