// Lines per second into the daily log file, beside a plain stdio loop that
// appends and flushes lines of the same length.
//
//   StdioAppendFlush   fopen("a"), fputs + fflush per line (the baseline)
//   LogFileWrite       the file writer alone: time stamp, lock, one write
//   FacadeToFile       OrvLog::Warning with the file on: formatting, the
//                      engine console, the listener lock, the file handler

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core/log/LogFile.h"
#include "core/log/OrvLog.h"
#include "engine/Application.h"
#include "tests/support/TempDir.h"

namespace {

const std::string kMessage =
    "[ResModule]: missing bundle ui/atlas/common.bytes, falling back to the package";

void StdioAppendFlush(benchmark::State& state) {
    orv::test::TempDir dir;
    const std::string path = (dir.Path() / "stdio.log").string();
    std::FILE* file = std::fopen(path.c_str(), "a");
    // "[HH:mm:ss.ffff] -- " + the handler's text: the same bytes per line.
    const std::string line = "[00:00:00.0000] -- 00:00:00.0000: " + kMessage + "\n\n\n";
    for (auto _ : state) {
        std::fputs(line.c_str(), file);
        std::fflush(file);
    }
    std::fclose(file);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StdioAppendFlush);

void LogFileWrite(benchmark::State& state) {
    orv::test::TempDir dir;
    orv::LogFile file([&] { return dir.Str(); });
    const std::string text = "00:00:00.0000: " + kMessage + "\n\n\n";
    for (auto _ : state) {
        file.Write(text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LogFileWrite);

void FacadeToFile(benchmark::State& state) {
    orv::test::TempDir dir;
    orv::engine::Application::persistentDataPath = dir.Str();
    orv::OrvLog::DropLogFile();
    orv::OrvLog::SetIsLogFile(true);
    for (auto _ : state) {
        orv::OrvLog::Warning("ResModule", "missing bundle {0}, falling back to the package",
                             "ui/atlas/common.bytes");
    }
    orv::OrvLog::SetIsLogFile(false);
    orv::OrvLog::DropLogFile();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FacadeToFile);

}  // namespace

BENCHMARK_MAIN();
