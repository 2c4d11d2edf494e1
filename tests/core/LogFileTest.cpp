/*
 * Checks the log file from end to end: its name, the clearing of old files, the form of its
 * entries, writes from many threads and recovery from failed writes. Lines enter through OrvLog or
 * the engine console, and while file logging is on they are appended to a file named after today's
 * day stamp in the log directory. Most tests turn logging on, write a few lines and compare the
 * file's text. The data path and the log settings are static, so the order of switching, dropping
 * and writing matters.
 */
#include "core/log/LogFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <regex>
#include <thread>

#include "core/log/LogTime.h"
#include "core/log/StackTrace.h"
#include "tests/core/LogFixture.h"

namespace orv::test {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

namespace {

// The counterpart of LogFile::FileStamp, which reads the number back out of such a name.
std::string LogName(std::int64_t stamp) {
    return "game_" + std::to_string(stamp) + ".log";
}

void MakeFileOfSize(const fs::path& path, std::uintmax_t size) {
    std::ofstream(path).put('x');
    fs::resize_file(path, size);  // sparse: no 30 MiB actually written
}

}  // namespace

// A name must be one prefix, an underscore, digits alone, a dot and one extension. Anything else
// gives 0, which stands for no stamp: a second underscore or a second extension already makes too
// many parts.
TEST(LogFileStamp, IsTheNumberOfAThreePartName) {
    const std::pair<const char*, std::int32_t> cases[] = {
        {"game_1700000000.log", 1700000000},
        {"x_12.txt", 12},
        {"notes.txt", 0},
        {"game_abc.log", 0},
        {"game_12a.log", 0},
        {"old_game_1700000000.log", 0},
        {"game_1700000000.log.bak", 0},
        {"game_99999999999.log", 0},  // not a 32-bit int
        {"game_.log", 0},
    };
    for (const auto& [name, stamp] : cases) {
        EXPECT_EQ(LogFile::FileStamp(name), stamp) << name;
    }
}

TEST(LogTimeText, HasHoursMinutesSecondsAndTenthsOfMilliseconds) {
    // 41290 microseconds are 41.29 ms, or 412.9 tenths of a millisecond. The expected 0412 shows
    // that the rest is cut off, not rounded.
    const auto when = LogTime::Clock::from_time_t(LogTime::DayStamp(LogTime::Clock::now())) +
                      std::chrono::hours(14) + std::chrono::minutes(3) + std::chrono::seconds(27) +
                      std::chrono::microseconds(41290);
    // Midnight plus 14 hours is 14:00 local unless a DST change falls between.
    EXPECT_THAT(LogTime::Text(when), MatchesRegex("[0-9][0-9]:03:27\\.0412"));
}

using LogFileTest = LogTest;

TEST_F(LogFileTest, OpeningTheFileClearsOldAndForeignFilesButKeepsYesterdays) {
    const std::int64_t today = LogTime::TodayStamp();
    fs::create_directories(LogDir() / "archive");
    std::ofstream(LogDir() / "notes.txt") << "x";
    std::ofstream(LogDir() / LogName(today - 86400)) << "yesterday";
    std::ofstream(LogDir() / LogName(today - 172800)) << "two days ago";
    // Today's file would normally be continued, but this one is a byte over the limit and has to
    // be started afresh.
    MakeFileOfSize(LogDir() / LogName(today), LogFile::MAX_FILE_LENGTH + 1);

    OrvLog::SetIsLogFile(true);
    OrvLog::Warning("Core", "first line");

    EXPECT_FALSE(fs::exists(LogDir() / "notes.txt"));
    EXPECT_FALSE(fs::exists(LogDir() / LogName(today - 172800)));
    EXPECT_TRUE(fs::exists(LogDir() / LogName(today - 86400)));
    // The clearing removes files only; a directory stays even though its name carries no stamp.
    EXPECT_TRUE(fs::is_directory(LogDir() / "archive"));
    ASSERT_EQ(fs::path(OrvLog::LogFullPath()), LogDir() / LogName(today));
    const std::string content = ReadFile(LogDir() / LogName(today));
    EXPECT_LT(content.size(), 200u) << "the oversized file was appended to";
    EXPECT_THAT(content, HasSubstr("first line"));
}

TEST_F(LogFileTest, EntriesCarryTimeAndTheStackTraceFromWarningsUp) {
    OrvLog::SetIsLogFile(true);
    OrvLog::SetIsLogFile(true);  // a second "on" must not double every line
    engine::Console::Log("plain line");
    engine::Console::Write(engine::LogType::Warning, "careful", "at somewhere");
    OrvLog::SetIsLogFile(false);
    engine::Console::Log("not written");

    // The time is 13 characters long, as in 14:03:27.0412, and is replaced by T to allow an exact
    // comparison. Each entry ends with an empty line, and only the warning is followed by its
    // trace.
    EXPECT_EQ(std::regex_replace(ReadFile(OrvLog::LogFullPath()),
                                 std::regex("\\[[0-9:.]{13}\\] -- "), "[T] -- "),
              "[T] -- plain line\n\n"
              "[T] -- careful\nat somewhere\n\n");
}

TEST_F(LogFileTest, EngineErrorsWithoutATraceGetTheirCallersTrace) {
    OrvLog::SetIsLogFile(true);
    engine::Console::LogError("engine broke");
    const std::string file = ReadFile(OrvLog::LogFullPath());
    // Without debug information (a Release build) frames have no file.
    const std::string where =
        StackTrace::Capture(1).at(0).file.empty() ? "" : "LogFileTest.cpp:[0-9]+\\)";
    // The first line of the trace must name this test, so the console's and the logger's own
    // frames have to be left out.
    EXPECT_THAT(file, MatchesRegex("\\[[0-9:.]{13}\\] -- engine broke\n"
                                   "[^\n]*EngineErrorsWithoutATraceGetTheirCallersTrace[^\n]*" +
                                   where + "\n(.*\n)*\n"));
}

TEST_F(LogFileTest, LinesFromManyThreadsArriveWhole) {
    OrvLog::SetIsLogFile(true);
    constexpr int kThreads = 8;
    constexpr int kLines = 300;
    // Long lines make it more likely that writes running into each other would show.
    const std::string padding(100, '.');
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &padding] {
            for (int i = 0; i < kLines; ++i) {
                OrvLog::Warning("Net", "thread {0} line {1} {2}", t, i, padding);
            }
        });
    }
    // The threads hold a reference to padding, so they must be joined before it goes out of scope;
    // only then is the file complete.
    for (auto& thread : threads) {
        thread.join();
    }

    std::istringstream file(ReadFile(OrvLog::LogFullPath()));
    // There are two times: the bracketed one from the file and the one OrvLog puts into its own
    // text.
    const std::regex entry(
        "\\[[0-9:.]{13}\\] -- [0-9:.]{13}: \\[Net\\]: thread ([0-9]+) line "
        "([0-9]+) \\.{100}");
    std::vector<int> next(kThreads, 0);
    std::string line;
    int entries = 0;
    while (std::getline(file, line)) {
        if (line.empty()) {
            continue;
        }
        std::smatch match;
        // Every line that is not empty must be one whole entry, so a torn or merged line fails
        // here.
        ASSERT_TRUE(std::regex_match(line, match, entry)) << line;
        const int t = std::stoi(match[1]);
        // Threads may interleave in any way, but the numbers of one thread must rise by one from
        // 0.
        EXPECT_EQ(std::stoi(match[2]), next[t]++) << "lines of one thread out of order";
        ++entries;
    }
    EXPECT_EQ(entries, kThreads * kLines);
}

TEST_F(LogFileTest, AWriteThatFailsOnAnOversizedFileStartsAFreshOne) {
    OrvLog::SetIsLogFile(true);
    OrvLog::Warning("Core", "before");
    const std::string path = OrvLog::LogFullPath();
    // Another opener grew the file past the limit, and the file system takes
    // no more: the next write fails.
    fs::resize_file(path, LogFile::MAX_FILE_LENGTH + 4096);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // A write past the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // it lets the write fail with an error instead.
    auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // The limit equals the file's present size, so not one more byte can be appended, while a
    // fresh small file can still be written under it.
    limited.rlim_cur = LogFile::MAX_FILE_LENGTH + 4096;
    setrlimit(RLIMIT_FSIZE, &limited);

    OrvLog::Warning("Core", "lost line");

    // The limit and the signal handling apply to the whole process, so they are put back before
    // any check can leave the test.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);

    ASSERT_EQ(OrvLog::LogFullPath(), path) << "a fresh file of the same name";
    const std::string content = ReadFile(path);
    EXPECT_LT(content.size(), 1000u);
    EXPECT_THAT(content, HasSubstr("LogFileError: "));
    // The line whose write failed is written again to the fresh file, after the error that
    // explains the restart.
    EXPECT_THAT(content, HasSubstr("lost line"));
    OrvLog::Warning("Core", "after");
    EXPECT_THAT(ReadFile(path), HasSubstr("after"));
}

TEST_F(LogFileTest, WithoutAUsableLogDirectoryThereIsOneClearLineAndNoFile) {
    // A plain file in the place of a directory makes creating Logs below it fail whatever rights
    // the user has.
    dir.Write("blocked", "a file where the data directory should be");
    const std::pair<std::string, std::string> cases[] = {
        {(dir.Path() / "blocked").string(),
         "cannot create the log directory [^\n]*blocked/Logs[^\n]*"},
        {"", "no log directory \\(the data directory is not set\\)"},
    };
    OrvLog::SetIsLogFile(true);
    for (const auto& [dataPath, error] : cases) {
        engine::Application::persistentDataPath = dataPath;
        // Without this an open file from before would go on taking lines, and the new path would
        // not be tried.
        OrvLog::DropLogFile();
        ::testing::internal::CaptureStdout();
        OrvLog::Warning("Core", "one");
        OrvLog::Warning("Core", "two");
        const std::string out = ::testing::internal::GetCapturedStdout();
        // The pattern must match the whole output, so the second warning may not repeat the
        // message.
        EXPECT_THAT(out, MatchesRegex("\\[OrvLog\\]LogFileError: " + error + "\n")) << dataPath;
        EXPECT_TRUE(OrvLog::LogFullPath().empty());
        // A line that gets through again re-arms the message.
        engine::Application::persistentDataPath = dir.Str();
        OrvLog::Warning("Core", "fine");
    }
}

}  // namespace orv::test
