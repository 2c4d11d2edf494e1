#include "engine/Console.h"

#include <atomic>
#include <cstdio>

namespace orv::engine {

namespace {
std::atomic<bool> gEcho{false};
std::atomic<int> gLastHandle{0};
}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

std::mutex& Console::Mutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<Console::Entry>& Console::Handlers() {
    static std::vector<Entry> handlers;
    return handlers;
}

void Console::Log(std::string_view text) { Write(LogType::Log, text); }
void Console::LogWarning(std::string_view text) { Write(LogType::Warning, text); }
void Console::LogError(std::string_view text) { Write(LogType::Error, text); }

void Console::Write(LogType type, std::string_view text, std::string_view stackTrace) {
    if (gEcho.load(std::memory_order_relaxed)) {
        std::string line(text);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    std::vector<Entry> handlers;
    std::function<std::string()> provider;
    {
        std::lock_guard lock(Mutex());
        if (Handlers().empty()) {
            return;
        }
        handlers = Handlers();
        if (stackTrace.empty() && (type == LogType::Error || type == LogType::Exception)) {
            provider = StackTraceProvider();
        }
    }
    std::string condition(text);
    std::string stack = provider ? provider() : std::string(stackTrace);
    for (auto& entry : handlers) {
        entry.handler(condition, stack, type);
    }
}

int Console::AddLogHandler(LogHandler handler) {
    int handle = ++gLastHandle;
    std::lock_guard lock(Mutex());
    Handlers().push_back({handle, std::move(handler)});
    return handle;
}

void Console::RemoveLogHandler(int handle) {
    std::lock_guard lock(Mutex());
    auto& handlers = Handlers();
    std::erase_if(handlers, [handle](const Entry& e) { return e.handle == handle; });
}

std::function<std::string()>& Console::StackTraceProvider() {
    static std::function<std::string()> provider;
    return provider;
}

void Console::SetStackTraceProvider(std::function<std::string()> provider) {
    std::lock_guard lock(Mutex());
    StackTraceProvider() = std::move(provider);
}

void Console::SetEcho(bool echo) { gEcho.store(echo); }

}  // namespace orv::engine
