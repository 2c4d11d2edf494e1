/*
 * Writes through the log facade and checks what arrives at each outlet. An error goes to the
 * console, standard output, the error event and the script hook, and also to the file when file
 * logging is on; a warning reaches the console and the log callbacks. Tests attach their captures
 * and the fake host before logging, since these see only what comes later. Listeners are
 * registered class-wide, so a test removes its handle before the objects its callback refers to
 * are gone.
 */
#include "core/log/OrvLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <stdexcept>
#include <thread>

#include "tests/core/LogFixture.h"

namespace orv::test {

using engine::LogType;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

namespace {

// Hours, minutes and seconds, then a four-digit fraction; the patterns below are built around it.
const char* const kTime = "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\\.[0-9][0-9][0-9][0-9]";

// A named, out-of-line caller, so the stack frame the facade picks can be
// checked by name and line.
[[gnu::noinline]] int LogAnErrorFromHere() {
    // The return has to stay on the line directly below this call, because __LINE__ - 1 is how the
    // test learns where the error was logged.
    OrvLog::Error("Core", "bad config at {0}", 7);
    return __LINE__ - 1;
}

}  // namespace

using OrvLogTest = LogTest;

// Six lines are written and two arrive. LogWarning takes its text as it is, so the "{0}" in the
// last one survives, while Warning fills its placeholders.
TEST_F(OrvLogTest, LinesBelowWarningAreDiscardedAndTheRestCarryTimeAndTag) {
    ConsoleCapture console;
    OrvLog::Trace("Core", "trace");
    OrvLog::Debug("Core", "debug {0}", 1);
    OrvLog::Info("Core", "info");
    OrvLog::Logs("Core", "a", "b");
    OrvLog::Warning("ResModule", "missing {0} of {1}", "x.bytes", 2);
    OrvLog::LogWarning("NSLua", "plain {0}");

    auto lines = console.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].type, LogType::Warning);
    EXPECT_THAT(lines[0].text,
                MatchesRegex(std::string(kTime) + ": \\[ResModule\\]: missing x.bytes of 2"));
    EXPECT_THAT(lines[1].text, MatchesRegex(std::string(kTime) + ": \\[NSLua\\]: plain \\{0\\}"));
}

TEST_F(OrvLogTest, AnErrorReachesConsoleStdoutEventHookAndFile) {
    // File logging is class-wide and is switched off again by the fixture's destructor.
    OrvLog::SetIsLogFile(true);
    FakeScriptHost host;
    ConsoleCapture console;
    std::vector<std::string> events;
    auto eventHandle = OrvLog::AddLogErrorEvent([&](const std::string& m) { events.push_back(m); });

    ::testing::internal::CaptureStdout();
    const int line = LogAnErrorFromHere();
    const std::string out = ::testing::internal::GetCapturedStdout();
    OrvLog::RemoveLogErrorEvent(eventHandle);

    // The caller's own frame, found in the stack trace.
    const std::string decorated =
        "[ERROR]bad config at 7\n\n" + std::string(__FILE__) + ":" + std::to_string(line) + "\t";
    // The decorated text is the message, a blank line, then the file and line of the calling frame
    // and a tab.
    EXPECT_THAT(out, StartsWith(decorated));
    EXPECT_THAT(out, HasSubstr("LogAnErrorFromHere"));
    EXPECT_EQ(out.back(), ')') << "no newline after the decorated text";

    auto lines = console.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].type, LogType::Error);
    EXPECT_THAT(lines[0].text, MatchesRegex(std::string(kTime) + ": \\[Core\\]: .*"));
    // The console line is the same decorated text behind a time and tag prefix, so cutting it at
    // "[ERROR]" must give exactly what was printed.
    EXPECT_EQ(lines[0].text.substr(lines[0].text.find("[ERROR]")), out);
    EXPECT_THAT(lines[0].stackTrace,
                StartsWith("orv::test::(anonymous namespace)::LogAnErrorFromHere"));

    // Event listeners get the formatted message alone, without the level mark, location or time.
    EXPECT_EQ(events, std::vector<std::string>{"bad config at 7"});

    auto calls = host.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "__G__TRACKBACK_ERROR__");
    ASSERT_EQ(calls[0].args.size(), 3u);
    EXPECT_EQ(calls[0].args[0], "HOST ERROR: ");
    EXPECT_EQ(calls[0].args[1], lines[0].text);
    // The hook receives the native stack under a Lua-style heading, not the traceback the fake
    // host would return.
    EXPECT_EQ(calls[0].args[2], "stack traceback:\n" + lines[0].stackTrace);

    const std::string file = ReadFile(OrvLog::LogFullPath());
    // Excluding newlines before "[ERROR]" ties the mark to the first line of the file; the closing
    // ".*" takes in the lines after it.
    EXPECT_THAT(file, MatchesRegex("\\[" + std::string(kTime) + "\\] -- [^\n]*\\[ERROR\\].*"));
    EXPECT_THAT(file, HasSubstr(lines[0].text + "\n" + lines[0].stackTrace + "\n\n"));
}

// An index of 100000 is far deeper than the stack, so it is clamped to the outermost frame. As
// that frame has no file, the location printed is that of the LogErrorWithStack call itself.
TEST_F(OrvLogTest, TheStackIndexIsClampedAndSourceLocationStandsInForFramesWithoutFiles) {
    ::testing::internal::CaptureStdout();
    // The outermost frame is the program's entry, which has no source file.
    OrvLog::LogErrorWithStack("Core", "deep", 100000);
    const int line = __LINE__ - 1;
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, StartsWith("[ERROR]deep\n\n" + std::string(__FILE__) + ":" +
                                std::to_string(line) + "\t"));
}

TEST_F(OrvLogTest, LogExceptionNamesTheInnerException) {
    std::vector<std::string> events;
    auto handle = OrvLog::AddLogErrorEvent([&](const std::string& m) { events.push_back(m); });
    ::testing::internal::CaptureStdout();
    try {
        try {
            throw std::runtime_error("disk gone");
        } catch (...) {
            // throw_with_nested attaches the exception being handled at that moment, so it has to
            // run inside the catch block. LogException then unwraps it into "Exception: save
            // failed InnerException: disk gone , ".
            std::throw_with_nested(std::logic_error("save failed"));
        }
    } catch (const std::exception& e) {
        OrvLog::LogException("Core", e);
    }
    // With nothing nested the InnerException part is left out, but the trailing " , " stays.
    OrvLog::LogException("Core", std::runtime_error("alone"));
    const int line = __LINE__ - 1;
    const std::string out = ::testing::internal::GetCapturedStdout();
    OrvLog::RemoveLogErrorEvent(handle);
    // The frame named is the catch site, the caller of LogException.
    EXPECT_THAT(out, HasSubstr("[ERROR]Exception: alone , \n\n" + std::string(__FILE__) + ":" +
                               std::to_string(line) + "\t"));
    EXPECT_EQ(events,
              (std::vector<std::string>{"Exception: save failed InnerException: disk gone , ",
                                        "Exception: alone , "}));
}

TEST_F(OrvLogTest, ErrorsOfOtherThreadsReachTheScriptsOnTheMainThread) {
    auto listener =
        OrvLog::AddLogCallback([](const std::string&, const std::string&, OrvLogLevel) {});
    FakeScriptHost host;
    ::testing::internal::CaptureStdout();
    // Joining first means the worker has finished logging when the empty call list is checked, so
    // the hook call was put off and not merely late.
    std::thread([] { OrvLog::Error("NSSocket", "read failed"); }).join();
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(host.Calls().empty());

    // Runs the queued work on this thread, which the fixture marked as the main one; the recorded
    // thread id confirms where the hook ran.
    engine::MainThread::RunPending();
    auto calls = host.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
    EXPECT_THAT(calls[0].args[1], HasSubstr("read failed"));
    OrvLog::RemoveLogCallback(listener);
}

TEST_F(OrvLogTest, TheReporterSkipsWithoutStateAndAFailingHookDoesNotLoop) {
    FakeScriptHost host;
    // Without a live state the reports are dropped, not kept: the single call counted at the end
    // is the later "first".
    host.hasState = false;
    OrvReporter::ERROR("msg", "trace");
    OrvReporter::CRASH("/tmp/x.dmp");
    EXPECT_TRUE(host.Calls().empty());

    host.hasState = true;
    // The hook raises a script error, which the binding layer reports again.
    host.duringCall = [] { OrvReporter::ERROR(ScriptError{"hook broke", "tb"}); };
    ::testing::internal::CaptureStdout();
    // "first" enters the hook, which reports "hook broke" while that call is still running. The
    // nested report goes to standard output instead of back into the hook, so one call is recorded
    // and the recursion ends.
    OrvReporter::ERROR(ScriptError{"first", "trace"});
    const std::string out = ::testing::internal::GetCapturedStdout();
    auto calls = host.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"LUA ERROR: ", "first", "trace"}));
    EXPECT_THAT(out, HasSubstr("hook broke"));
}

TEST_F(OrvLogTest, ListenersAddedAndRemovedFromManyThreadsAtOnce) {
    ConsoleCapture console;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    // Eight threads make 200 add and remove pairs each, 1600 in all, so the listener list is
    // changed concurrently. Nothing is logged meanwhile; a lost removal shows up when "one" is
    // logged below and the counter moves.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                auto handle = OrvLog::AddLogCallback(
                    [&](const std::string&, const std::string&, OrvLogLevel) { ++calls; });
                OrvLog::RemoveLogCallback(handle);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::vector<OrvLogLevel> levels;
    auto handle = OrvLog::AddLogCallback([&](const std::string&, const std::string&,
                                             OrvLogLevel level) { levels.push_back(level); });
    calls = 0;
    OrvLog::Warning("Core", "one");
    engine::Console::Log("plain");
    OrvLog::RemoveLogCallback(handle);
    OrvLog::Warning("Core", "two");
    EXPECT_EQ(calls.load(), 0) << "a removed listener was still called";
    // "one" arrives as Warning and the direct console line as Info, so callbacks also hear output
    // that bypassed the facade. "two" is missing because the listener was gone by then.
    EXPECT_EQ(levels, (std::vector<OrvLogLevel>{OrvLogLevel::Warning, OrvLogLevel::Info}));
}

TEST_F(OrvLogTest, LogConsoleMultiThreadWritesOneTaggedLine) {
    ::testing::internal::CaptureStdout();
    OrvLog::LogConsole_MultiThread("OrvLog", "ready {0}", true);
    // This path fills placeholders, prints a bool as "True", adds no time and ends with a newline,
    // which the error output does not.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[OrvLog]ready True\n");
}

}  // namespace orv::test
