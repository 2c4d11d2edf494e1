#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "apps/orv/pack/Pack.h"
#include "tests/support/TempDir.h"

namespace orv {

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

ProgramRun RunProgram(const std::string& arguments) {
    ProgramRun run;
    const std::string command = std::string(ORV_PROGRAM) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return run;
    }
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        run.output.append(buffer.data(), n);
    }
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(OrvRun, RunsTheExampleScriptsWithinTheFramesGiven) {
    test::TempDir work;
    const std::string package = (work / "minimal.apk").string();
    PackSummary summary;
    std::string error;
    ASSERT_TRUE(
        Pack(std::string(ORV_EXAMPLES_DIR) + "/minimal", package, PackOptions{}, summary, error))
        << error;

    ProgramRun run = RunProgram("run --package " + package + " --data " + (work / "data").string() +
                                " --frames 10");
    EXPECT_EQ(0, run.exitCode) << run.output;
    const auto banner = run.output.find("DEVICE INFO");
    const auto started = run.output.find("minimal: main\n");
    const auto loaded = run.output.find("minimal: loaded icon\n");
    ASSERT_NE(std::string::npos, banner) << run.output;
    ASSERT_NE(std::string::npos, started) << run.output;
    ASSERT_NE(std::string::npos, loaded) << run.output;
    EXPECT_LT(banner, started);
    EXPECT_LT(started, loaded);
}

TEST(OrvRun, AnUnusablePackageIsReportedAndEndsTheRun) {
    test::TempDir work;
    work.Write("broken.apk", "PK\3\4 not really a zip");
    ProgramRun run = RunProgram("run --package " + (work / "broken.apk").string() + " --data " +
                                (work / "data").string() + " --frames 10");
    EXPECT_EQ(1, run.exitCode) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("cannot open zip")) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Can't find lua file")) << run.output;
}

TEST(OrvRun, RefusesBadArgumentsWithAUsageError) {
    EXPECT_EQ(2, RunProgram("run --package").exitCode);
    EXPECT_EQ(2, RunProgram("run --data /tmp").exitCode);
    EXPECT_EQ(2, RunProgram("run --package x --data y --frames many").exitCode);
    EXPECT_EQ(2, RunProgram("run --package x --data y --platform Amiga").exitCode);
    EXPECT_EQ(1, RunProgram("run --package /nonexistent/p.apk --data /tmp/orv-none").exitCode);
    EXPECT_EQ(2, RunProgram("fly").exitCode);
}

}  // namespace
}  // namespace orv
