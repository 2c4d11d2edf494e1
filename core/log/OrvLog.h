#pragma once
// The framework's logging facade: levelled, tagged lines to the engine
// console (and from there to the daily log file when it is on).
//
//   OrvLog::Warning("ResModule", "missing {0}", path);
//   OrvLog::Error("Core", "bad config at {0}", position);   // names the caller
//
// With no arguments the message is taken as written; with arguments it is a
// composite format ("{0} {1}"). Calls are safe from any thread.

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

    // Joins each object's text followed by ", " and logs it at Info.
    template <class... Args>
    static void Logs(std::string_view tag, const Args&... objects) {
        std::string text;
        ((text += ToText(objects), text += ", "), ...);
        DoLog(OrvLogLevel::Info, tag, text);
    }

    // `where` names the caller when no stack frame can be read.
    static void LogErrorWithStack(std::string_view tag, std::string_view err, int stack,
                                  std::source_location where = std::source_location::current());

    // One line to standard output, no filter: for where the facade itself may
    // be unusable. Safe from any thread.
    static void LogConsole_MultiThread(std::string_view tag, std::string_view log);

    static void DoLog(OrvLogLevel level, std::string_view tag, std::string_view message);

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

public:
    // No operation changes it.
    static constexpr OrvLogLevel Threshold = OrvLogLevel::Warning;
};

}  // namespace orv
