/*
 * Sends each log line to standard output when echo is on, and to the registered handlers. Write
 * copies the handler list under one mutex and calls the handlers after releasing it, so a handler
 * may log, add or remove handlers itself. A second lock in each entry lets RemoveLogHandler wait
 * for a call in flight. The handler list and the stack-trace provider are both guarded by the
 * first mutex.
 */
#include "engine/Console.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace orv::engine {

namespace {
std::atomic<bool> gEcho{false};
std::atomic<int> gLastHandle{0};
}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    // Reached only by a value outside the enumerators, which then reads as an ordinary log line.
    return "Log";
}

std::mutex& Console::Mutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::shared_ptr<Console::Entry>>& Console::Handlers() {
    static std::vector<std::shared_ptr<Entry>> handlers;
    return handlers;
}

void Console::Log(std::string_view text) {
    Write(LogType::Log, text);
}
void Console::LogWarning(std::string_view text) {
    Write(LogType::Warning, text);
}
void Console::LogError(std::string_view text) {
    Write(LogType::Error, text);
}

void Console::Write(LogType type, std::string_view text, std::string_view stackTrace) {
    if (gEcho.load(std::memory_order_relaxed)) {
        std::string line(text);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    std::vector<std::shared_ptr<Entry>> handlers;
    std::function<std::string()> provider;
    {
        std::lock_guard lock(Mutex());
        // Leaving here spares the string copies and the provider call when nobody listens; the
        // echo above has already happened.
        if (Handlers().empty()) {
            return;
        }
        handlers = Handlers();
        if (stackTrace.empty() && (type == LogType::Error || type == LogType::Exception)) {
            provider = StackTraceProvider();
        }
    }
    std::string condition(text);
    // The provider runs after the mutex is released, since that mutex is not recursive and a
    // provider that logs would lock it again.
    std::string stack = provider ? provider() : std::string(stackTrace);
    for (auto& entry : handlers) {
        std::lock_guard running(entry->running);
        // The copied list may still hold an entry that was removed after the copy was taken; the
        // flag, read under the entry's own lock, keeps it from being called.
        if (!entry->removed) {
            entry->handler(condition, stack, type);
        }
    }
}

int Console::AddLogHandler(LogHandler handler) {
    int handle = ++gLastHandle;
    std::lock_guard lock(Mutex());
    auto entry = std::make_shared<Entry>();
    entry->handle = handle;
    entry->handler = std::move(handler);
    Handlers().push_back(std::move(entry));
    return handle;
}

void Console::RemoveLogHandler(int handle) {
    std::shared_ptr<Entry> removed;
    {
        std::lock_guard lock(Mutex());
        auto& handlers = Handlers();
        auto it = std::find_if(handlers.begin(), handlers.end(),
                               [handle](const auto& e) { return e->handle == handle; });
        if (it == handlers.end()) {
            return;
        }
        // This reference keeps the entry and its lock alive after the erase. The list mutex is
        // released before waiting on the entry, because a running handler may need that mutex to
        // finish.
        removed = *it;
        handlers.erase(it);
    }
    // Waits for a call in flight on another thread.
    std::lock_guard running(removed->running);
    removed->removed = true;
}

std::function<std::string()>& Console::StackTraceProvider() {
    static std::function<std::string()> provider;
    return provider;
}

void Console::SetStackTraceProvider(std::function<std::string()> provider) {
    std::lock_guard lock(Mutex());
    StackTraceProvider() = std::move(provider);
}

void Console::SetEcho(bool echo) {
    gEcho.store(echo);
}

}  // namespace orv::engine
