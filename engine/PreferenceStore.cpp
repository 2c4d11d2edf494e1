/*
 * Keeps preferences in an in-memory map and writes changes to a SQLite table in batches. Each
 * public function locks the one Store's mutex and then calls it; Save gets there through
 * CommitFrame. Reads come from _values, while a write changes _values and also notes the change in
 * _pending, or in _clearPending for a full clear. Commit turns those notes into one transaction
 * and drops them once it succeeds. Load rebuilds _values from the file with the notes laid on top,
 * so changes made while no database was open can reach the file at a later commit.
 */
#include "engine/PreferenceStore.h"

#include <sqlite3.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <variant>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/Format.h"

namespace orv::engine {

namespace {

using Value = std::variant<int, float, std::string>;

// A prepared statement, finalised when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        _ok = sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) == SQLITE_OK;
    }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool Ok() const { return _ok; }
    sqlite3_stmt* Get() const { return _stmt; }

private:
    sqlite3_stmt* _stmt = nullptr;
    bool _ok = false;
};

class Store {
public:
    ~Store() { CloseDatabase(); }

    // Taken by the callers, not by the methods: Close calls Commit and Find calls EnsureOpen, and
    // a std::mutex must not be locked twice by one thread.
    std::mutex mutex;

    // Opens on first use from the application's data directory; when that
    // fails the store runs from memory and tries again once the directory
    // changes.
    void EnsureOpen() {
        if (_db != nullptr || _triedDirectory == Application::persistentDataPath) {
            return;
        }
        OpenIn(Application::persistentDataPath);
    }

    bool OpenIn(const std::string& dir) {
        // Commit writes through _db, so the old file gets its changes before it is closed. What
        // could not be written stays in _pending and is laid over the next file opened.
        Commit();
        CloseDatabase();
        // Noted before the attempt, so that EnsureOpen does not try a failing directory again,
        // with a new error, on every read and write.
        _triedDirectory = dir;
        if (dir.empty()) {
            Console::LogWarning(
                "PreferenceStore: no persistent data directory; values stay in memory");
            return false;
        }
        std::string path = (std::filesystem::path(dir) / PreferenceStore::FileName).string();
        std::error_code ignored;
        std::filesystem::create_directories(dir, ignored);
        sqlite3* db = nullptr;
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK || !Configure(db)) {
            Console::LogError(Format("PreferenceStore: cannot open {0}: {1}", path,
                                     db ? sqlite3_errmsg(db) : "out of memory"));
            // SQLite usually returns a handle even when opening fails, and it must be closed;
            // closing null does nothing.
            sqlite3_close(db);
            return false;
        }
        _db = db;
        _openDirectory = dir;
        Load();
        return true;
    }

    void CloseDatabase() {
        if (_db != nullptr) {
            sqlite3_close(_db);
            _db = nullptr;
        }
        _openDirectory.clear();
    }

    void Close() {
        Commit();
        CloseDatabase();
        // Values the file holds go with it; unwritten ones are kept.
        if (_pending.empty() && !_clearPending) {
            _values.clear();
        }
        // The next use opens the store again.
        _triedDirectory.reset();
    }

    const std::string& OpenDirectory() const { return _openDirectory; }

    // The pointer leads into _values, so use it only under the lock and before the next change.
    const Value* Find(const std::string& key) {
        EnsureOpen();
        auto it = _values.find(key);
        return it == _values.end() ? nullptr : &it->second;
    }

    void Set(const std::string& key, Value value) {
        EnsureOpen();
        _values[key] = value;
        _pending[key] = std::move(value);
    }

    void Delete(const std::string& key) {
        EnsureOpen();
        _values.erase(key);
        // An entry without a value, not an erased entry: the row may still be in the file and
        // would return with the next Load.
        _pending[key] = std::nullopt;
    }

    void DeleteAll() {
        EnsureOpen();
        _values.clear();
        // Earlier changes no longer matter; later ones collect in _pending again. Set a,
        // DeleteAll, Set b commits as a delete of all rows, then an upsert of b.
        _pending.clear();
        _clearPending = true;
    }

    // Writes the pending changes in one transaction; on failure they stay
    // pending for the next commit.
    void Commit() {
        if (_db == nullptr || (_pending.empty() && !_clearPending)) {
            return;
        }
        // Takes the write lock at once, so waiting for another writer happens here and not halfway
        // through the changes.
        if (!Exec("BEGIN IMMEDIATE")) {
            ReportWriteError();
            return;
        }
        bool ok = !_clearPending || Exec("DELETE FROM prefs");
        {
            Statement upsert(_db,
                             "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                             "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
            Statement remove(_db, "DELETE FROM prefs WHERE key = ?1");
            ok = ok && upsert.Ok() && remove.Ok();
            for (auto it = _pending.begin(); ok && it != _pending.end(); ++it) {
                const auto& [key, value] = *it;
                sqlite3_stmt* stmt = value ? upsert.Get() : remove.Get();
                // A statement that has been stepped must be reset before it takes new bindings.
                // The old bindings survive the reset and are overwritten below.
                sqlite3_reset(stmt);
                sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()),
                                  SQLITE_TRANSIENT);
                if (value) {
                    BindValue(stmt, 2, *value);
                }
                ok = sqlite3_step(stmt) == SQLITE_DONE;
            }
        }
        if (ok && Exec("COMMIT")) {
            _pending.clear();
            _clearPending = false;
            return;
        }
        // Reported first because ROLLBACK would replace the message that sqlite3_errmsg returns.
        ReportWriteError();
        Exec("ROLLBACK");
    }

private:
    static bool ConfigureStatement(sqlite3* db, const char* sql) {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // The value column has no declared type, so SQLite keeps the type each value was bound with:
    // 1.0f comes back as SQLITE_FLOAT, not as an integer, and Load can tell the two apart. Another
    // connection's lock is waited for up to 2000 ms.
    static bool Configure(sqlite3* db) {
        sqlite3_busy_timeout(db, 2000);
        // WAL with a full sync at each commit: a committed frame survives a
        // killed process and a lost device alike.
        return ConfigureStatement(db, "PRAGMA journal_mode=WAL") &&
               ConfigureStatement(db, "PRAGMA synchronous=FULL") &&
               ConfigureStatement(db,
                                  "CREATE TABLE IF NOT EXISTS prefs "
                                  "(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID");
    }

    static void BindValue(sqlite3_stmt* stmt, int index, const Value& value) {
        if (auto* i = std::get_if<int>(&value)) {
            sqlite3_bind_int(stmt, index, *i);
        } else if (auto* f = std::get_if<float>(&value)) {
            // Widening a finite float to double is exact, so Load's cast back gives the same
            // value.
            sqlite3_bind_double(stmt, index, *f);
        } else {
            const auto& s = std::get<std::string>(value);
            sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
    }

    // Reads the file; changes not yet written (from a time the store ran
    // from memory) stay on top of what the file holds.
    void Load() {
        std::unordered_map<std::string, Value> loaded;
        Statement select(_db, "SELECT key, value FROM prefs");
        while (select.Ok() && sqlite3_step(select.Get()) == SQLITE_ROW) {
            sqlite3_stmt* stmt = select.Get();
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                            sqlite3_column_bytes(stmt, 0));
            switch (sqlite3_column_type(stmt, 1)) {
                case SQLITE_INTEGER:
                    loaded[key] = sqlite3_column_int(stmt, 1);
                    break;
                case SQLITE_FLOAT:
                    loaded[key] = static_cast<float>(sqlite3_column_double(stmt, 1));
                    break;
                case SQLITE_TEXT: {
                    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
                    loaded[key] = std::string(text, sqlite3_column_bytes(stmt, 1));
                    break;
                }
                // NULL and blob rows are left out, so their keys read as missing.
                default:
                    break;
            }
        }
        // Same order as in Commit: the clear first, then the single changes. A file with a=1, b=2
        // and a pending delete of a and set of c=3 gives b=2, c=3; with a clear pending as well it
        // gives only c=3.
        if (_clearPending) {
            loaded.clear();
        }
        for (const auto& [key, value] : _pending) {
            if (value) {
                loaded[key] = *value;
            } else {
                loaded.erase(key);
            }
        }
        _values = std::move(loaded);
    }

    bool Exec(const char* sql) {
        return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    void ReportWriteError() {
        Console::LogError(Format("PreferenceStore: cannot write to {0}: {1}", _openDirectory,
                                 sqlite3_errmsg(_db)));
    }

    sqlite3* _db = nullptr;
    std::string _openDirectory;
    // Holds nothing before the first attempt and after Close; an empty string instead records an
    // attempt made without a directory.
    std::optional<std::string> _triedDirectory;
    std::unordered_map<std::string, Value> _values;
    // Key to new value, or to nothing for a deletion.
    std::unordered_map<std::string, std::optional<Value>> _pending;
    bool _clearPending = false;
};

Store& TheStore() {
    static Store store;
    return store;
}

// Nothing is converted between types: after SetInt("volume", 3), GetFloat("volume", 0.5f) returns
// 0.5. The value is copied out while the lock is still held.
template <class T>
T GetTyped(const std::string& key, const T& defaultValue) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    const Value* value = store.Find(key);
    if (value == nullptr) {
        return defaultValue;
    }
    const T* typed = std::get_if<T>(value);
    return typed ? *typed : defaultValue;
}

void SetTyped(const std::string& key, Value value) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.Set(key, std::move(value));
}

}  // namespace

void PreferenceStore::SetInt(const std::string& key, int value) {
    SetTyped(key, value);
}
int PreferenceStore::GetInt(const std::string& key, int defaultValue) {
    return GetTyped(key, defaultValue);
}
void PreferenceStore::SetFloat(const std::string& key, float value) {
    SetTyped(key, value);
}
float PreferenceStore::GetFloat(const std::string& key, float defaultValue) {
    return GetTyped(key, defaultValue);
}
void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    SetTyped(key, value);
}
std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) {
    return GetTyped(key, defaultValue);
}

// Looks at the key alone, so it can be true while a getter of another type returns its default.
bool PreferenceStore::HasKey(const std::string& key) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    return store.Find(key) != nullptr;
}

void PreferenceStore::DeleteKey(const std::string& key) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.Delete(key);
}

void PreferenceStore::DeleteAll() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.DeleteAll();
}

void PreferenceStore::Save() {
    CommitFrame();
}

void PreferenceStore::CommitFrame() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.Commit();
}

bool PreferenceStore::Open(const std::string& dir) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    return store.OpenIn(dir);
}

void PreferenceStore::Close() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.Close();
}

// Unlike the getters this does not open the store; it returns a copy made under the lock.
std::string PreferenceStore::OpenDirectory() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    return store.OpenDirectory();
}

}  // namespace orv::engine
