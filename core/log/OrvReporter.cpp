#include "core/log/OrvReporter.h"

#include <memory>
#include <mutex>

#include "core/log/OrvLog.h"

namespace orv {

namespace {

std::mutex gHostMutex;
std::shared_ptr<const OrvReporter::Host> gHost;

std::shared_ptr<const OrvReporter::Host> CurrentHost() {
    std::lock_guard lock(gHostMutex);
    return gHost;
}

// A hook that itself fails would report its own error into itself again and
// again; a report made while one is being delivered on this thread only goes
// to standard output.
thread_local bool tReporting = false;

struct ReportingScope {
    ReportingScope() { tReporting = true; }
    ~ReportingScope() { tReporting = false; }
};

void Call(const std::string& name, std::vector<std::string> args) {
    auto host = CurrentHost();
    if (!host || !host->HasState || !host->CallGlobal || !host->HasState()) {
        return;
    }
    if (tReporting) {
        std::string joined;
        for (const auto& arg : args) {
            joined += arg;
        }
        OrvLog::LogConsole_MultiThread("OrvReporter", "{0} failed while reporting: {1}", name,
                                       joined);
        return;
    }
    ReportingScope scope;
    host->CallGlobal(name, args);
}

}  // namespace

void OrvReporter::SetHost(Host host) {
    auto shared = std::make_shared<const Host>(std::move(host));
    std::lock_guard lock(gHostMutex);
    gHost = std::move(shared);
}

void OrvReporter::ClearHost() {
    std::lock_guard lock(gHostMutex);
    gHost.reset();
}

bool OrvReporter::HasHost() {
    return CurrentHost() != nullptr;
}

void OrvReporter::ERROR(const std::string& msg, const std::string& stackTrace) {
    Call("__G__TRACKBACK_ERROR__", {"HOST ERROR: ", msg, stackTrace});
}

void OrvReporter::ERROR(const ScriptError& error) {
    Call("__G__TRACKBACK_ERROR__", {"LUA ERROR: ", error.message, error.stackTrace});
}

void OrvReporter::CRASH(const std::string& path) {
    auto host = CurrentHost();
    if (!host || !host->HasState || !host->HasState()) {
        return;
    }
    std::string traceback = host->Traceback ? host->Traceback() : std::string();
    Call("__G__TRACKBACK_CRASH__", {path, std::move(traceback)});
}

}  // namespace orv
