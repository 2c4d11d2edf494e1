#pragma once
// The engine console: every line the engine or the framework logs passes
// through here. Listeners of the log event are called on the thread that
// logged, in the order they were added; they must be thread-safe.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace orv::engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

class Console {
public:
    // (condition, stack-trace text, type), raised on the logging thread.
    using LogHandler = std::function<void(const std::string& condition,
                                          const std::string& stackTrace, LogType type)>;

    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void Write(LogType type, std::string_view text, std::string_view stackTrace = {});

    // Returns a handle for RemoveLogHandler.
    static int AddLogHandler(LogHandler handler);
    // Once this returns the handler is not running on any other thread and
    // is never called again, so whatever it captured may go. A handler may
    // remove itself.
    static void RemoveLogHandler(int handle);

    // Fills in the stack-trace text of errors and exceptions written without
    // one, for the log event's listeners (the framework's logging sets it:
    // the engine cannot read its own debug information). Called on the
    // logging thread, only when there are listeners.
    static void SetStackTraceProvider(std::function<std::string()> provider);

    // When on, every line is also printed to standard output (the program's
    // console). Off by default so tests stay quiet.
    static void SetEcho(bool echo);

private:
    // Held while the handler runs, so removal waits for a call in flight;
    // recursive, so a handler may log or remove itself.
    struct Entry {
        int handle;
        LogHandler handler;
        std::recursive_mutex running;
        bool removed = false;
    };
    static std::mutex& Mutex();
    static std::vector<std::shared_ptr<Entry>>& Handlers();
    static std::function<std::string()>& StackTraceProvider();
};

}  // namespace orv::engine
