#include "core/log/OrvReporter.h"

#include <vector>

#include "core/app/ScriptHost.h"
#include "core/log/OrvLog.h"

namespace orv {

namespace {

// A hook that itself fails would report its own error into itself again and
// again; a report made while one is being delivered only goes to standard
// output.
thread_local bool gReporting = false;

struct ReportingScope {
    ReportingScope() { gReporting = true; }
    ~ReportingScope() { gReporting = false; }
};

void Call(IScriptHost& host, const std::string& name, const std::vector<std::string>& args) {
    if (gReporting) {
        std::string joined;
        for (const auto& arg : args) {
            joined += arg;
        }
        OrvLog::LogConsole_MultiThread("OrvReporter", "{0} failed while reporting: {1}", name,
                                       joined);
        return;
    }
    ReportingScope scope;
    host.CallGlobal(name, args);
}

}  // namespace

void OrvReporter::ERROR(const std::string& msg, const std::string& stackTrace) {
    if (auto* host = ScriptHost::Live()) {
        Call(*host, "__G__TRACKBACK_ERROR__", {"HOST ERROR: ", msg, stackTrace});
    }
}

void OrvReporter::ERROR(const ScriptError& error) {
    if (auto* host = ScriptHost::Live()) {
        Call(*host, "__G__TRACKBACK_ERROR__", {"LUA ERROR: ", error.message, error.stackTrace});
    }
}

void OrvReporter::CRASH(const std::string& path, const std::string& recordedTrace) {
    if (auto* host = ScriptHost::Live()) {
        Call(*host, "__G__TRACKBACK_CRASH__",
             {path, recordedTrace.empty() ? host->Traceback() : recordedTrace});
    }
}

}  // namespace orv
