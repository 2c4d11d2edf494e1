// A client killed (SIGKILL) while it writes a download must leave the old
// file or the complete new one. The test runs its own binary again as the
// client, with the child test below selected and its settings in the
// environment.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "download/Md5.h"
#include "tests/download/DownloaderFixture.h"
#include "tests/support/Nginx.h"

namespace orv::test {

namespace {

constexpr const char* kUrlVariable = "ORV_KILL_CHILD_URL";
constexpr const char* kDestVariable = "ORV_KILL_CHILD_DEST";
constexpr const char* kMd5Variable = "ORV_KILL_CHILD_MD5";

pid_t StartChild(const std::string& url, const std::string& dest, const std::string& md5) {
    pid_t pid = fork();
    if (pid == 0) {
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        setenv(kUrlVariable, url.c_str(), 1);
        setenv(kDestVariable, dest.c_str(), 1);
        setenv(kMd5Variable, md5.c_str(), 1);
        execl("/proc/self/exe", "orv_download_tests", "--gtest_also_run_disabled_tests",
              "--gtest_filter=DownloaderTest.DISABLED_KillChildDownloadsOneFile",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

}  // namespace

// Runs only as the child of the test below (disabled in a normal run).
TEST_F(DownloaderTest, DISABLED_KillChildDownloadsOneFile) {
    const char* url = std::getenv(kUrlVariable);
    if (!url) {
        GTEST_SKIP() << "runs only as the child of AClientKilledDuringTheWrite...";
    }
    auto downloader =
        ResDownloader::Loader(url, std::getenv(kMd5Variable), std::getenv(kDestVariable), "", "");
    downloader->Start();
    ASSERT_TRUE(FramesUntil([&] { return downloader->IsCompleted(); }));
}

TEST_F(DownloaderTest, AClientKilledDuringTheWriteLeavesOldOrNewNeverAMix) {
    ORV_SKIP_WITHOUT_NGINX();
    TempDir root;
    std::string fresh(32 * 1024 * 1024, 'n');
    fresh[12345] = 'x';
    root.Write("big.bytes", fresh);
    Nginx nginx(root.Path());
    std::string md5 = Md5Hex(reinterpret_cast<const std::uint8_t*>(fresh.data()), fresh.size());
    const std::string old = "old contents";
    auto dest = data / "res/big.bytes";
    std::string tmp = dest.string() + ".tmp";

    // Kill at several points in the write: as the ".tmp" appears, a little
    // later, and once it has grown.
    for (int delayMs : {0, 2, 10, 30}) {
        SCOPED_TRACE(delayMs);
        data.Write("res/big.bytes", old);
        std::filesystem::remove(tmp);
        pid_t child = StartChild(nginx.Url("/big.bytes"), dest.string(), md5);
        ASSERT_GT(child, 0);
        WaitFor([&] { return std::filesystem::exists(tmp) || Read(dest) != old; },
                std::chrono::seconds(20), "the write", std::chrono::microseconds(200));
        // The child really got to the write (else this test shows nothing).
        bool writing = std::filesystem::exists(tmp) || Read(dest) != old;
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(writing);
        std::string now = Read(dest);
        EXPECT_TRUE(now == old || now == fresh) << "size " << now.size();
    }
}

}  // namespace orv::test
