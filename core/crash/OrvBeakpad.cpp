/*
 * Carries the news of a native crash from the dying process to a later run. CallBack writes a
 * small record beside the dump with plain system calls; RecordedCrashes finds those records again
 * and adds the script and log text taken from each dump. Setup only logs them, while ReportCrashes
 * hands them on and deletes them, so Setup has to run first for a crash to appear in both places.
 */
#include "core/crash/OrvBeakpad.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/OrvDef.h"
#include "core/log/OrvLog.h"
#include "core/log/OrvReporter.h"
#include "engine/Application.h"
#include "engine/crash/Breakpad.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

// An array, not a pointer, so that sizeof counts the terminating zero: 8 for ".report".
constexpr char kRecordExt[] = ".report";

std::atomic<bool> gSetUp{false};

// Filled inside the signal handler, so a fixed buffer.
char gRecordPath[1200];

// write may accept only part of the text, so the loop advances by what was taken. An interrupted
// call is repeated; any other failure ends it silently, as nothing can be reported from the
// handler.
void WriteAll(int fd, const char* text, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, text, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        text += n;
        size -= static_cast<std::size_t>(n);
    }
}

void WriteAll(int fd, const char* text) {
    WriteAll(fd, text, std::strlen(text));
}

// The dump's "lua:" and "log:" sections (bounded: a dump is outside input).
std::string ReadDumpTrace(const std::string& dumpPath) {
    std::ifstream in(dumpPath);
    std::string line, lua, log;
    std::string* section = nullptr;
    std::size_t total = 0;
    // The size is tested before a line is added, so the line that crosses 65536 is still kept
    // whole. A missing dump fails the first read and gives an empty trace.
    while (std::getline(in, line) && total < 64 * 1024) {
        // A heading must be the whole line. It switches the target and is not copied; lines before
        // the first heading are skipped.
        if (line == "lua:") {
            section = &lua;
        } else if (line == "log:") {
            section = &log;
        } else if (line == "maps:") {
            break;
        } else if (section) {
            total += line.size();
            *section += line + "\n";
        }
    }
    if (lua.empty() && log.empty()) {
        return {};
    }
    return "script call at the crash:\n" + (lua.empty() ? "(none)\n" : lua) + "last log lines:\n" +
           log;
}

}  // namespace

void OrvBeakpad::Setup() {
    // exchange lets exactly one caller through. The flag is set before the checks below, so a
    // start that fails them is not retried in this process.
    if (gSetUp.exchange(true)) {
        return;  // installed at the first start only, not at restarts
    }
    if (engine::Application::persistentDataPath.empty()) {
        OrvLog::Error("Beakpad", "no crash dump directory: the data directory is not set");
        return;
    }
    const std::string directory = OrvDef::CrashPath();
    std::error_code ec;
    if (!fs::is_directory(directory, ec)) {
        OrvLog::Error("Beakpad", "cannot create the crash dump directory {0}", directory);
        return;
    }
    // A failed installation does not return: crashes from earlier runs are still logged.
    if (!engine::InitBreakpad(directory.c_str(), &OrvBeakpad::CallBack)) {
        OrvLog::Error("Beakpad", "cannot install the crash handler for {0}", directory);
    }
    for (const auto& crash : RecordedCrashes()) {
        OrvLog::Error("Beakpad", "crash -- path: {0}, success:{1}", crash.path, crash.success);
    }
}

void OrvBeakpad::TestCrash() {
    engine::Crash();
}

void OrvBeakpad::CallBack(std::intptr_t, int success, const char* path) {
    const std::size_t length = std::strlen(path);
    // The extension's size includes its zero, so a path of up to 1192 characters fits the
    // 1200-byte buffer.
    if (length + sizeof kRecordExt > sizeof gRecordPath) {
        return;
    }
    std::memcpy(gRecordPath, path, length);
    std::memcpy(gRecordPath + length, kRecordExt, sizeof kRecordExt);
    const int fd = ::open(gRecordPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        // The flag goes first and the path second; RecordedCrashes reads the lines in that order.
        WriteAll(fd, success ? "1\n" : "0\n");
        WriteAll(fd, path);
        WriteAll(fd, "\n");
        ::close(fd);
    }
    // The console is the one place the crash can be told at once.
    WriteAll(STDERR_FILENO, "crash -- path: ");
    WriteAll(STDERR_FILENO, path);
    WriteAll(STDERR_FILENO, success ? ", success:1\n" : ", success:0\n");
}

std::vector<OrvBeakpad::RecordedCrash> OrvBeakpad::RecordedCrashes() {
    std::vector<RecordedCrash> crashes;
    std::vector<std::pair<fs::file_time_type, RecordedCrash>> found;
    if (engine::Application::persistentDataPath.empty()) {
        return crashes;
    }
    std::error_code ec;
    // With the error_code overloads a missing folder gives an empty list instead of an exception.
    for (fs::directory_iterator it(OrvDef::CrashPath(), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().extension() != kRecordExt) {
            continue;
        }
        std::ifstream in(it->path());
        RecordedCrash crash;
        crash.recordFile = it->path().string();
        std::string flag;
        // A record without both lines falls back to its own name: "x.dmp.report" stands for
        // "x.dmp" in the same folder, with success left at 0.
        if (std::getline(in, flag) && std::getline(in, crash.path) && !crash.path.empty()) {
            crash.success = flag == "1" ? 1 : 0;
        } else {
            // Cut short by the crash: the record is named after its dump.
            crash.path = (it->path().parent_path() / it->path().stem()).string();
        }
        crash.trace = ReadDumpTrace(crash.path);
        // Kept apart from `ec`, which would end the loop. A file whose time cannot be read gets
        // the minimum time and sorts first.
        std::error_code timeError;
        found.emplace_back(it->last_write_time(timeError), std::move(crash));
    }
    // Compares times only, because RecordedCrash has no ordering of its own.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& entry : found) {
        crashes.push_back(std::move(entry.second));
    }
    return crashes;
}

void OrvBeakpad::ReportCrashes() {
    for (const auto& crash : RecordedCrashes()) {
        OrvReporter::CRASH(crash.path, crash.trace);
        // The record goes only after CRASH returns, so a process that dies in the hook reports the
        // crash again next time. The dump itself stays.
        std::error_code ec;
        fs::remove(crash.recordFile, ec);
    }
}

}  // namespace orv
