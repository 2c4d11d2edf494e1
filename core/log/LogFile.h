#pragma once
// The daily log file: "game_<day stamp>.log" in the log directory, opened at
// the first line, appended to and flushed line by line, never closed on quit.
// The day stamp is fixed when the file opens, so a run past midnight keeps
// its first day's file. Opening clears the directory of old logs (older than
// yesterday, longer than MAX_FILE_LENGTH, or not named like a log).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace orv {

class LogFile {
public:
    static constexpr std::int64_t MAX_FILE_LENGTH = 31457280;  // 30 MiB

    // `directory` is asked for the log directory each time the file opens;
    // an empty answer means there is none yet.
    explicit LogFile(std::function<std::string()> directory);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Appends "[HH:mm:ss.ffff] -- " + msg (no newline added) and flushes.
    // Thread-safe (writes hold the writer lock). On failure returns false
    // and sets `error`; a file found longer than MAX_FILE_LENGTH then is
    // deleted so that the next line opens a fresh one.
    bool Write(std::string_view msg, std::string* error = nullptr);

    // Forgets the open file; the next line opens it again, as a new run of
    // the application would.
    void Drop();

    // Path of the open file, empty while none is open.
    std::string FullPath() const;

    // The stamp of a file name "a_<stamp>.b": the part between the first
    // "_" and the "." of a name that splits into exactly three parts at "."
    // and "_", as a 32-bit int; 0 for any other name or an unparsable number.
    static std::int32_t FileStamp(const std::string& name);
    // Deletes the directory's files (not folders) whose stamp is two days or
    // more before `todayStamp`, or that are longer than MAX_FILE_LENGTH.
    static void ClearOldLogs(const std::filesystem::path& directory, std::int64_t todayStamp);

private:
    bool Open(std::string* error);
    void CloseLocked();
    // After a failed write: a file past MAX_FILE_LENGTH is closed and deleted.
    void DropIfOversized();

    std::function<std::string()> _directory;
    mutable std::mutex _writerLock;
    int _fd = -1;
    std::string _fullPath;
};

}  // namespace orv
