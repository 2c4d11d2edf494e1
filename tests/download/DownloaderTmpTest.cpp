// Who may remove a download's ".tmp": the download that wrote it, or the
// sweep at start for one left behind by a download that never ended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "download/Md5.h"
#include "download/TmpLedger.h"
#include "tests/download/DownloaderFixture.h"
#include "tests/support/HttpTestServer.h"

namespace orv::test {

namespace {

// The preference under which the ledger keeps its JSON array of paths; the tests write and read it
// directly.
constexpr const char* kLedgerKey = "__download_tmp_files__";

std::string Md5Of(const std::string& text) {
    return Md5Hex(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace

// The second download fails in both rounds, whether the server answers 500 or with a perfectly
// good body, because the first still owns the .tmp beside their common destination. Its failure
// must not take that file away from the first.
TEST_F(DownloaderTest, ASecondDownloadToTheSameFileLeavesTheFirstOnesTmpAlone) {
    HttpTestServer server;
    const std::string body(64 * 1024, 'b');
    HttpTestServer::Answer slow;
    slow.body = body;
    slow.fault = HttpTestServer::Fault::Trickle;
    slow.chunks = 8;
    // Eight chunks 25 ms apart keep the first transfer going for roughly 0.2 s, the window in
    // which the second one has to run.
    slow.interval = std::chrono::milliseconds(25);
    server.Route("/slow", slow);
    server.Route("/error", "no", HttpTestServer::Fault::None, 500);
    server.Route("/same", body);
    for (const char* second : {"/error", "/same"}) {
        SCOPED_TRACE(second);
        auto dest = data / "res/shared.bytes";
        // Removes the result of the round before, so the content check below speaks for this
        // round.
        std::filesystem::remove(dest);
        auto first = ResDownloader::Loader(server.Url("/slow"), Md5Of(body), dest.string(), "", "");
        Finished firstDone;
        Watch(first, firstDone);
        first->Start();
        // The second download may start only once the first has its .tmp; otherwise it could get
        // there first.
        ASSERT_TRUE(FramesUntil([&] { return std::filesystem::exists(dest.string() + ".tmp"); }));

        Finished secondDone = Download(server.Url(second), "", dest.string());
        EXPECT_EQ(secondDone.status, DownloadStatus::Failed);

        ASSERT_TRUE(FramesUntil([&] { return firstDone.calls > 0; }));
        EXPECT_EQ(firstDone.status, DownloadStatus::Success);
        EXPECT_EQ(Read(dest), body);
        EXPECT_FALSE(std::filesystem::exists(dest.string() + ".tmp"));
    }
    // Nothing is left recorded once every download has ended.
    EXPECT_FALSE(engine::PreferenceStore::HasKey(kLedgerKey));
}

TEST_F(DownloaderTest, TheSweepRemovesOnlyRecordedTmpFilesNobodyWrites) {
    const auto stale = data.Write("res/a.bytes.tmp", "left by a killed download");
    const auto locked = data.Write("res/b.bytes.tmp", "another process is writing");
    // Recorded below but without the .tmp ending, so the sweep must leave it.
    const auto notTmp = data.Write("res/c.bytes", "a real file");
    const auto unrecorded = data.Write("res/d.bytes.tmp", "not the downloader's");
    const auto link = data / "res/e.bytes.tmp";
    // The link has the right ending and is recorded, yet neither it nor the real file it points to
    // may go.
    std::filesystem::create_symlink(notTmp, link);
    int holder = ::open(locked.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    // An flock belongs to the open file description, so a lock taken through this descriptor also
    // blocks another open of the file in the same process. That lets the test play the other
    // process.
    ASSERT_EQ(0, ::flock(holder, LOCK_EX));
    // The last path was never created; a recorded file that is already gone must not stay in the
    // ledger for good.
    engine::PreferenceStore::SetString(
        kLedgerKey, nlohmann::json({stale.string(), locked.string(), notTmp.string(), link.string(),
                                    (data / "res/gone.bytes.tmp").string()})
                        .dump());

    TmpLedger::SweepStale();

    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(locked));
    EXPECT_TRUE(std::filesystem::exists(notTmp));
    EXPECT_TRUE(std::filesystem::exists(unrecorded));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // Kept for the next start while it is still being written.
    EXPECT_NE(std::string::npos,
              engine::PreferenceStore::GetString(kLedgerKey).find(locked.string()));
    ::close(holder);
    // Closing the descriptor dropped the lock, so this sweep removes the file. With no path left
    // to remember, the whole key disappears.
    TmpLedger::SweepStale();
    EXPECT_FALSE(std::filesystem::exists(locked));
    EXPECT_FALSE(engine::PreferenceStore::HasKey(kLedgerKey));
}

TEST_F(DownloaderTest, ADownloadInFlightIsRecordedAndNotSwept) {
    HttpTestServer server;
    const std::string body(64 * 1024, 'c');
    HttpTestServer::Answer slow;
    slow.body = body;
    slow.fault = HttpTestServer::Fault::Trickle;
    slow.chunks = 6;
    slow.interval = std::chrono::milliseconds(20);
    server.Route("/slow", slow);
    auto dest = data / "res/f.bytes";
    auto downloader =
        ResDownloader::Loader(server.Url("/slow"), Md5Of(body), dest.string(), "", "");
    Finished done;
    Watch(downloader, done);
    downloader->Start();
    ASSERT_TRUE(FramesUntil([&] { return std::filesystem::exists(dest.string() + ".tmp"); }));
    // The path is in the ledger as soon as the file can be seen, so a process killed at this point
    // leaves a trace for the next sweep.
    EXPECT_NE(std::string::npos,
              engine::PreferenceStore::GetString(kLedgerKey).find(dest.string() + ".tmp"));
    // Sweeps in the middle of the transfer; the download's success and its intact body show that
    // its own .tmp was passed over.
    TmpLedger::SweepStale();
    ASSERT_TRUE(FramesUntil([&] { return done.calls > 0; }));
    EXPECT_EQ(done.status, DownloadStatus::Success);
    EXPECT_EQ(Read(dest), body);
    EXPECT_FALSE(engine::PreferenceStore::HasKey(kLedgerKey));
}

}  // namespace orv::test
