#pragma once
// The framework's logging facade: levelled, tagged lines to the engine
// console, a listener list fed from the engine's log (the daily log file is
// one listener, see IsLogFile), and an error event.
//
//   OrvLog::Warning("ResModule", "missing {0}", path);
//   OrvLog::Error("Core", "bad config at {0}", position);   // names the caller
//
// With no arguments the message is taken as written; with arguments it is a
// composite format ("{0} {1}"). The threshold is Warning, so Trace, Debug and
// Info produce nothing. A line reads "HH:mm:ss.ffff: [Tag]: message".
// Every call is safe from any thread; the levelled calls take no lock.

#include <cstdint>
#include <exception>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>

#include "engine/Format.h"

namespace orv {

enum class OrvLogLevel : int { All = 0, Trace = 1, Debug = 2, Info = 3, Warning = 4, Error = 5 };

// A message text together with the place of the call that logs it.
struct LogText {
    std::string_view text;
    std::source_location where;

    LogText(const char* t, std::source_location w = std::source_location::current())
        : text(t), where(w) {}
    LogText(std::string_view t, std::source_location w = std::source_location::current())
        : text(t), where(w) {}
    LogText(const std::string& t, std::source_location w = std::source_location::current())
        : text(t), where(w) {}
};

class OrvLog {
public:
    // (condition, stack-trace text, level), called on the thread that logged,
    // one listener at a time.
    using LogCallback = std::function<void(const std::string& condition,
                                           const std::string& stackTrace, OrvLogLevel level)>;
    using ErrorHandler = std::function<void(const std::string& message)>;
    using Handle = std::uint64_t;

    static constexpr OrvLogLevel Threshold = OrvLogLevel::Warning;  // nothing changes it
    static constexpr std::int64_t MAX_FILE_LENGTH = 31457280;       // 30 MiB

    template <class... Args>
    static void Trace(std::string_view tag, std::string_view message, const Args&... args) {
        Leveled(OrvLogLevel::Trace, tag, message, args...);
    }
    template <class... Args>
    static void Debug(std::string_view tag, std::string_view message, const Args&... args) {
        Leveled(OrvLogLevel::Debug, tag, message, args...);
    }
    template <class... Args>
    static void Info(std::string_view tag, std::string_view message, const Args&... args) {
        Leveled(OrvLogLevel::Info, tag, message, args...);
    }
    template <class... Args>
    static void Warning(std::string_view tag, std::string_view message, const Args&... args) {
        Leveled(OrvLogLevel::Warning, tag, message, args...);
    }
    template <class... Args>
    static void LogWarning(std::string_view tag, std::string_view message, const Args&... args) {
        Leveled(OrvLogLevel::Warning, tag, message, args...);
    }
    template <class... Args>
    static void Error(std::string_view tag, LogText message, const Args&... args) {
        LogErrorWithStack(tag, Compose(message.text, args...), 2, message.where);
    }
    template <class... Args>
    static void LogError(std::string_view tag, LogText message, const Args&... args) {
        LogErrorWithStack(tag, Compose(message.text, args...), 2, message.where);
    }

    // Joins each object's text followed by ", " (after the last one too) and
    // logs it at Info.
    template <class... Args>
    static void Logs(std::string_view tag, const Args&... objects) {
        std::string text;
        ((text += ToText(objects), text += ", "), ...);
        DoLog(OrvLogLevel::Info, tag, text);
    }

    // "Exception: <what>" [" InnerException: <what>" of a nested exception]
    // " , " and the exception's stack trace (C++ exceptions carry none; the
    // error's own trace names the catch site), logged as an error.
    static void LogException(std::string_view tag, const std::exception& exception,
                             std::source_location where = std::source_location::current());

    // "[ERROR]err\n\nfile:line\tmethod" for the stack frame at index `stack`
    // (0 is this function; clamped to the outermost frame), written to
    // standard output and logged at Error; then LogErrorEvent with err.
    // `where` stands in when the frame has no source information.
    static void LogErrorWithStack(std::string_view tag, std::string_view err, int stack,
                                  std::source_location where = std::source_location::current());

    // "[tag]" + log as one line on standard output: no filter, no engine log.
    // For where the facade itself may be unusable.
    static void LogConsole_MultiThread(std::string_view tag, std::string_view log);
    template <class... Args>
    requires(sizeof...(Args) > 0) static void LogConsole_MultiThread(std::string_view tag,
                                                                     std::string_view log,
                                                                     const Args&... args) {
        LogConsole_MultiThread(tag, std::string_view(Format(log, args...)));
    }

    static void DoLog(OrvLogLevel level, std::string_view tag, std::string_view message);
    // One line to the log file only (when it is on): details that would
    // flood the console.
    static void FileOnly(std::string_view tag, std::string_view message);

    // True adds the log file writer to the listener list (and so hooks the
    // engine log); false removes it. The file opens at the first line.
    static bool IsLogFile();
    static void SetIsLogFile(bool on);
    // The current log file's path; empty while none is open.
    static std::string LogFullPath();
    // Forgets the open log file, so that the next line opens it again as a new
    // run of the application would (tests; a changed data directory).
    static void DropLogFile();

    // Lock-free. The first call of either hooks the engine log (once).
    static Handle AddLogCallback(LogCallback callback);
    static void RemoveLogCallback(Handle handle);

    // Raised with the plain message of every error logged through the facade.
    // Lock-free add and remove.
    static Handle AddLogErrorEvent(ErrorHandler handler);
    static void RemoveLogErrorEvent(Handle handle);

    // Whether the program runs inside the authoring editor.
    static bool IsEditor();

private:
    template <class... Args>
    static std::string Compose(std::string_view message, const Args&... args) {
        if constexpr (sizeof...(Args) == 0) {
            return std::string(message);
        } else {
            return Format(message, args...);
        }
    }
    template <class... Args>
    static void Leveled(OrvLogLevel level, std::string_view tag, std::string_view message,
                        const Args&... args) {
        if (level < Threshold) {
            return;
        }
        DoLog(level, tag, Compose(message, args...));
    }
};

}  // namespace orv
