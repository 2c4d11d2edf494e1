#include "core/log/OrvLog.h"

#include <cstdio>

#include "engine/Console.h"

namespace orv {

void OrvLog::DoLog(OrvLogLevel level, std::string_view tag, std::string_view message) {
    if (level < Threshold) {
        return;
    }
    std::string line = "[" + std::string(tag) + "]: " + std::string(message);
    switch (level) {
        case OrvLogLevel::Trace:
        case OrvLogLevel::Warning: engine::Console::LogWarning(line); break;
        case OrvLogLevel::Error: engine::Console::LogError(line); break;
        default: engine::Console::Log(line); break;
    }
}

void OrvLog::LogErrorWithStack(std::string_view tag, std::string_view err, int,
                               std::source_location where) {
    std::string text = "[ERROR]" + std::string(err) + "\n\n" + where.file_name() + ":" +
                       std::to_string(where.line()) + "\t" + where.function_name();
    DoLog(OrvLogLevel::Error, tag, text);
}

void OrvLog::LogConsole_MultiThread(std::string_view tag, std::string_view log) {
    std::string line = "[" + std::string(tag) + "]" + std::string(log) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace orv
