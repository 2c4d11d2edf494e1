#include "core/log/OrvLog.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "core/OrvDef.h"
#include "core/log/AtomicCallbackList.h"
#include "core/log/LogFile.h"
#include "core/log/LogTime.h"
#include "core/log/OrvReporter.h"
#include "core/log/StackTrace.h"
#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/MainThread.h"
#include "engine/crash/CrashRing.h"

namespace orv {

static_assert(OrvLog::MAX_FILE_LENGTH == LogFile::MAX_FILE_LENGTH);

namespace {

using engine::Console;
using engine::LogType;

void WriteStdout(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// The facade's class-wide state, built on first use so that logging works
// during other classes' static initialisation.
struct LogState {
    AtomicCallbackList<void(const std::string&, const std::string&, OrvLogLevel)> listeners;
    // Listeners run one at a time. Recursive, so that a listener that logs
    // runs the listeners again instead of deadlocking.
    std::recursive_mutex listenerLock;
    AtomicCallbackList<void(const std::string&)> errorEvent;
    std::once_flag engineHooked;

    // Without a data directory there is no log folder (rather than one at
    // the file system's root).
    LogFile file{[] {
        return engine::Application::persistentDataPath.empty() ? std::string() : OrvDef::LogPath();
    }};
    std::mutex fileFlagLock;
    bool isLogFile = false;
    OrvLog::Handle fileHandler = 0;
    // A failing file is reported on standard output once, not per line.
    std::atomic<bool> fileErrorShown{false};

    bool isEditor = false;

    LogState() {
        try {
            isEditor = engine::Application::isEditor();
        } catch (const std::exception& e) {
            OrvLog::LogConsole_MultiThread("OrvLog", "Log Static Constructor Failed!");
            OrvLog::LogConsole_MultiThread("OrvLog", std::string(e.what()) + " , ");
        }
    }
};

// Never destroyed: lines logged during exit still work, and the log file is
// never closed (its last flush leaves it complete).
LogState& State() {
    static LogState* state = new LogState;
    return *state;
}

std::string ComposeLine(std::string_view tag, std::string_view message) {
    return Format("{0}: [{1}]: {2}", LogTime::Now(), tag, message);
}

void Emit(OrvLogLevel level, std::string_view tag, std::string_view message,
          std::string_view stackTrace) {
    if (level < OrvLog::Threshold) {
        return;
    }
    const std::string line = ComposeLine(tag, message);
    switch (level) {
        case OrvLogLevel::Trace:
        case OrvLogLevel::Warning:
            Console::Write(LogType::Warning, line, stackTrace);
            break;
        case OrvLogLevel::Error:
            Console::Write(LogType::Error, line, stackTrace);
            break;
        default:
            Console::Write(LogType::Log, line, stackTrace);
            break;
    }
}

void ReportError(const std::string& condition, const std::string& stackTrace) {
    std::string trace = "stack traceback:\n" + stackTrace;
    if (engine::MainThread::IsMainThread()) {
        OrvReporter::ERROR(condition, trace);
        return;
    }
    // The Lua state may only be entered on the main thread: an error logged
    // on another thread reaches the scripts' hook at the start of the next
    // frame (and nowhere if by then there is no live state).
    engine::MainThread::Post([condition, trace] { OrvReporter::ERROR(condition, trace); });
}

void EngineLogHook(const std::string& condition, const std::string& stackTrace, LogType type) {
    engine::CrashRing::Record(condition);
    OrvLogLevel level = OrvLogLevel::Info;
    switch (type) {
        case LogType::Error:
        case LogType::Exception:
            ReportError(condition, stackTrace);
            level = OrvLogLevel::Error;
            break;
        case LogType::Warning:
            level = OrvLogLevel::Warning;
            break;
        case LogType::Log:
        case LogType::Assert:
            level = OrvLogLevel::Info;
            break;
    }
    auto& state = State();
    if (state.listeners.Empty()) {
        return;
    }
    std::lock_guard lock(state.listenerLock);
    state.listeners.Raise(condition, stackTrace, level);
}

// The trace of an error written straight to the engine console, from the
// console's caller on.
std::string ConsoleCallerTrace() {
    const auto frames = StackTrace::Capture();
    std::size_t first = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].method.starts_with("orv::engine::Console::")) {
            first = i + 1;
        }
    }
    return StackTrace::Text(frames, first);
}

void HookEngineLog() {
    std::call_once(State().engineHooked, [] {
        Console::SetStackTraceProvider(ConsoleCallerTrace);
        Console::AddLogHandler(EngineLogHook);
    });
}

void FileHandler(const std::string& condition, const std::string& stackTrace, OrvLogLevel level) {
    auto& state = State();
    const std::string text =
        level < OrvLogLevel::Warning ? condition + "\n\n" : condition + "\n" + stackTrace + "\n\n";
    std::string error;
    if (state.file.Write(text, &error)) {
        state.fileErrorShown.store(false, std::memory_order_relaxed);
        return;
    }
    std::string secondError;
    if (state.file.Write(Format("LogFileError: {0}, {1}\n\n", condition, error), &secondError)) {
        return;
    }
    // The file cannot take even the error note; logging it through the facade
    // would come straight back here.
    if (!state.fileErrorShown.exchange(true)) {
        OrvLog::LogConsole_MultiThread("OrvLog", "LogFileError: {0}", secondError);
    }
}

}  // namespace

void OrvLog::FileOnly(std::string_view tag, std::string_view message) {
    if (IsLogFile()) {
        FileHandler(ComposeLine(tag, message), {}, OrvLogLevel::Info);
    }
}

void OrvLog::DoLog(OrvLogLevel level, std::string_view tag, std::string_view message) {
    Emit(level, tag, message, {});
}

void OrvLog::LogErrorWithStack(std::string_view tag, std::string_view err, int stack,
                               std::source_location where) {
    const auto frames = StackTrace::Capture();
    std::string file;
    int line = 0;
    std::string method;
    std::size_t first = 0;
    if (!frames.empty()) {
        // The facade's own frames are recognised by name, not counted: a
        // wrapper the compiler inlined has no frame of its own where the build
        // has no debug information to restore it, so a fixed count would name
        // the wrapper's caller's caller there (and sanitized builds differ
        // again). With stack 2, the first frame outside the facade.
        long long index = stack;
        if (stack >= 2) {
            std::size_t facade = 0;
            while (facade < frames.size() &&
                   frames[facade].method.find("orv::OrvLog::") != std::string::npos) {
                ++facade;
            }
            index = static_cast<long long>(facade) + (stack - 2);
        }
        first = static_cast<std::size_t>(std::clamp<long long>(index, 0, frames.size() - 1));
        file = frames[first].file;
        line = frames[first].line;
        method = frames[first].method;
    }
    if (file.empty()) {
        file = where.file_name();
        line = static_cast<int>(where.line());
        method = where.function_name();
    }
    const std::string text = Format("[ERROR]{0}\n\n{1}:{2}\t{3}", err, file, line, method);
    WriteStdout(text);
    Emit(OrvLogLevel::Error, tag, text, StackTrace::Text(frames, first));
    auto& state = State();
    if (!state.errorEvent.Empty()) {
        state.errorEvent.Raise(std::string(err));
    }
}

void OrvLog::LogException(std::string_view tag, const std::exception& exception,
                          std::source_location where) {
    std::string text = Format("Exception: {0}", exception.what());
    try {
        std::rethrow_if_nested(exception);
    } catch (const std::exception& inner) {
        text += Format(" InnerException: {0}", inner.what());
    } catch (...) {
        text += " InnerException: unknown";
    }
    text += " , ";
    LogErrorWithStack(tag, text, 2, where);
}

void OrvLog::LogConsole_MultiThread(std::string_view tag, std::string_view log) {
    std::string line = "[" + std::string(tag) + "]" + std::string(log) + "\n";
    WriteStdout(line);
}

bool OrvLog::IsLogFile() {
    auto& state = State();
    std::lock_guard lock(state.fileFlagLock);
    return state.isLogFile;
}

void OrvLog::SetIsLogFile(bool on) {
    auto& state = State();
    std::lock_guard lock(state.fileFlagLock);
    if (on == state.isLogFile) {
        return;  // twice on must not write every line twice
    }
    state.isLogFile = on;
    if (on) {
        state.fileHandler = AddLogCallback(FileHandler);
    } else {
        RemoveLogCallback(state.fileHandler);
        state.fileHandler = 0;
    }
}

std::string OrvLog::LogFullPath() {
    return State().file.FullPath();
}

void OrvLog::DropLogFile() {
    State().file.Drop();
}

OrvLog::Handle OrvLog::AddLogCallback(LogCallback callback) {
    HookEngineLog();
    return State().listeners.Add(std::move(callback));
}

void OrvLog::RemoveLogCallback(Handle handle) {
    HookEngineLog();
    State().listeners.Remove(handle);
}

OrvLog::Handle OrvLog::AddLogErrorEvent(ErrorHandler handler) {
    return State().errorEvent.Add(std::move(handler));
}

void OrvLog::RemoveLogErrorEvent(Handle handle) {
    State().errorEvent.Remove(handle);
}

bool OrvLog::IsEditor() {
    return State().isEditor;
}

}  // namespace orv
