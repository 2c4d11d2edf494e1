/*
 * Crashes child processes on purpose and checks what they leave on disk. The first test is a
 * chain: one child sets up the handler and dies, the parent parses the dump, a second child logs
 * the crash as it starts, and the parent then passes it to the script hook. The steps hand over
 * through files in one temporary data directory, so their order matters. The second test repeats
 * the crash and dump steps for an abort and for a fault on a worker thread.
 */
#include "core/crash/OrvBeakpad.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <regex>
#include <thread>

#include "tests/core/LogFixture.h"

namespace orv::test {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

using OrvBeakpadDeathTest = LogTest;

TEST_F(OrvBeakpadDeathTest, ACrashLeavesADumpThatTheNextStartReports) {
    // The fast style forks here, so the child inherits this fixture's data path. A child that ran
    // the test again from its start would build a fixture of its own, and the parent could not
    // count on finding the dump.
    GTEST_FLAG_SET(death_test_style, "fast");
    const fs::path crashes = dir.Path() / "Crashes";

    // The child must die of the signal itself, so a handler that wrote the dump and then exited
    // normally would fail here. The pattern is matched against the child's standard error.
    EXPECT_EXIT(
        {
            OrvBeakpad::Setup();
            OrvBeakpad::TestCrash();
        },
        ::testing::KilledBySignal(SIGSEGV), "crash -- path: [^\n]*\\.dmp, success:1");

    std::vector<fs::path> dumps;
    for (const auto& entry : fs::directory_iterator(crashes)) {
        // The report beside the dump is named like x.dmp.report, whose extension is .report, so it
        // is not counted.
        if (entry.path().extension() == ".dmp") {
            dumps.push_back(entry.path());
        }
    }
    ASSERT_EQ(dumps.size(), 1u);
    const std::string dump = ReadFile(dumps[0]);
    std::smatch head;
    ASSERT_TRUE(std::regex_search(dump, head,
                                  std::regex("^ORV CRASH DUMP 1\n"
                                             "signal: 11 SIGSEGV\n"
                                             "code: 1\n"
                                             "address: 0x0000000000000000\n"
                                             "pid: ([0-9]+)\n"
                                             "thread: ([0-9]+)\n"
                                             "time: [0-9]+\n"
                                             "frames: ([0-9]+)\n")))
        << dump.substr(0, 400);
    // The dump names the process that crashed, which is the forked child and not this one.
    EXPECT_NE(std::stol(head[1]), static_cast<long>(getpid()));
    const int frames = std::stoi(head[3]);
    EXPECT_GT(frames, 2);
    // The header match begins at offset 0, so its length is also the offset of the first frame
    // line. Reading exactly the announced number of frames then has to end right before "lua:".
    std::istringstream rest(dump.substr(head.length()));
    std::string line;
    for (int i = 0; i < frames; ++i) {
        ASSERT_TRUE(std::getline(rest, line));
        EXPECT_THAT(line, MatchesRegex("0x[0-9a-f]{16}"));
    }
    // No script call was running; the log lines (at most 32) come before the maps.
    ASSERT_TRUE(std::getline(rest, line));
    EXPECT_EQ(line, "lua:");
    ASSERT_TRUE(std::getline(rest, line));
    EXPECT_EQ(line, "log:");
    int logLines = 0;
    // The loop also stops when the text runs out, so the check after it tells a real "maps:" line
    // from a truncated dump.
    while (std::getline(rest, line) && line != "maps:") {
        ++logLines;
    }
    EXPECT_EQ(line, "maps:");
    EXPECT_LE(logLines, 32);
    EXPECT_THAT(dump, HasSubstr(fs::read_symlink("/proc/self/exe").string()));
    EXPECT_EQ(ReadFile(dumps[0].string() + ".report"), "1\n" + dumps[0].string() + "\n");

    // The next start logs the recorded crash, before any script runs.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);  // the death test reads standard error
            engine::Console::SetEcho(true);
            OrvBeakpad::Setup();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "\\[Beakpad\\]: \\[ERROR\\]crash -- path: [^\n]*crash-[0-9-]+\\.dmp, success:1");

    // Once the Lua host runs, the scripts' hook receives it, once.
    FakeScriptHost host;
    // Neither child shares memory with this process, so the record comes from the data directory.
    // The first call delivers and uses it up; the second finds nothing, which keeps the count at
    // one.
    OrvBeakpad::ReportCrashes();
    OrvBeakpad::ReportCrashes();
    auto calls = host.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "__G__TRACKBACK_CRASH__");
    EXPECT_EQ(calls[0].args,
              (std::vector<std::string>{dumps[0].string(), "stack traceback:\n\t[C]: in ?"}));
    EXPECT_TRUE(OrvBeakpad::RecordedCrashes().empty());
    EXPECT_TRUE(fs::exists(dumps[0])) << "the dump stays for the scripts to upload";
}

TEST(OrvBeakpadSignalDeathTest, OtherFatalSignalsAndOtherThreadsLeaveADumpToo) {
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        const char* name;
        void (*crash)();
        int signal;
        const char* dumpSignal;
    };
    const Case cases[] = {
        {"abort", [] { std::abort(); }, SIGABRT, "signal: 6 SIGABRT\n"},
        {"worker thread", [] { std::thread([] { OrvBeakpad::TestCrash(); }).join(); }, SIGSEGV,
         "signal: 11 SIGSEGV\n"},
    };
    const std::string savedDataPath = engine::Application::persistentDataPath;
    for (const auto& c : cases) {
        // A directory for each case keeps the count of one dump true; with a shared one the second
        // case would also find the first case's dump.
        TempDir data;
        engine::Application::persistentDataPath = data.Str();
        EXPECT_EXIT(
            {
                OrvBeakpad::Setup();
                c.crash();
            },
            ::testing::KilledBySignal(c.signal), "success:1")
            << c.name;
        std::vector<std::string> dumps;
        for (const auto& entry : fs::directory_iterator(data.Path() / "Crashes")) {
            if (entry.path().extension() == ".dmp") {
                dumps.push_back(ReadFile(entry.path()));
            }
        }
        ASSERT_EQ(dumps.size(), 1u) << c.name;
        EXPECT_THAT(dumps[0], HasSubstr(c.dumpSignal)) << c.name;
    }
    engine::Application::persistentDataPath = savedDataPath;
}

}  // namespace orv::test
