#pragma once
// The persistent key-value store: typed int, float and string values by key.
//
// Values live in memory; writes made during a frame are collected and
// CommitFrame (called by the player at the end of every frame) writes them in
// one transaction, so a value set during a frame is durable once that frame
// ends, even if the process is killed right after. The store is one SQLite
// file (WAL journal) in Application::persistentDataPath, opened on first use.
// A key holds one value of one type: reading it as another type gives the
// default. Thread-safe; normally used from the main thread.

#include <string>

namespace orv::engine {

class PreferenceStore {
public:
    // The store's file inside its directory.
    static constexpr const char* FileName = "preferences.db";

    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Writes every change not yet written, now.
    static void Save();
    // The end-of-frame commit: the changes of the frame in one transaction.
    // When the write fails the changes stay pending and the next commit
    // retries them; the error goes to the engine console.
    static void CommitFrame();

    // Opens the store in dir (creating the file), after committing and
    // closing the one open. False, with an error on the console, when the
    // file cannot be opened: values are then kept in memory only.
    static bool Open(const std::string& dir);
    // Commits and closes; the next use opens the store again in
    // Application::persistentDataPath.
    static void Close();
    // The directory of the open store; empty when none is open.
    static std::string OpenDirectory();
};

}  // namespace orv::engine
