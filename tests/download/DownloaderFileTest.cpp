/*
 * Checks what a download leaves on disk: the complete new file, or the old one untouched, and no
 * ".tmp" beside it. Each test serves a body from a local server, starts a download through the
 * DownloaderTest fixture and runs frames until the callback reports. The failures are brought on
 * at different stages: in the transfer, in the digest, in the write to disk and in the routine
 * host that the write depends on. An old file is put in place first where a test has to show that
 * a failure keeps it.
 */
#include <gtest/gtest.h>

#include "download/Md5.h"
#include "tests/download/DownloaderFixture.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/Nginx.h"

namespace orv::test {

namespace {

std::string Md5Of(const std::string& text) {
    return Md5Hex(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Makes a body in which lost or moved pieces change the contents.
std::string Pattern(size_t size) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        // i * 7 alone would repeat every 256 bytes; the slowly growing i / 251 shifts each round.
        // Byte 0 is 0, while byte 256 is (1792 + 1) & 0xff = 1.
        data[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    }
    return data;
}

}  // namespace

TEST_F(DownloaderTest, CallbacksRunOnlyOnceTheFileIsInPlace) {
    HttpTestServer server;
    std::string body = Pattern(300 * 1024);
    server.Route("/b.bytes", body);
    auto dest = data / "res/deep/er/b.bytes";
    std::filesystem::create_directories(dest.parent_path());
    data.Write("res/deep/er/b.bytes", "old contents");

    auto downloader =
        ResDownloader::Loader(server.Url("/b.bytes"), Md5Of(body), dest.string(), "", "");
    bool checked = false;
    // The checks sit inside the callback because they are about the moment it runs: the write must
    // be finished and the temporary file gone by then, not some frames later.
    downloader->AddCallback([&](DownloadStatus status, engine::ByteBuffer result) {
        checked = true;
        EXPECT_EQ(status, DownloadStatus::Success);
        EXPECT_EQ(Text(result), body);
        EXPECT_TRUE(downloader->IsWriteFinish());
        EXPECT_EQ(Read(dest), body);
        EXPECT_FALSE(std::filesystem::exists(dest.string() + ".tmp"));
    });
    downloader->Start();
    ASSERT_TRUE(FramesUntil([&] { return checked; }));
    // The routine that waited for the write has to end with the download and not stay on the host.
    EXPECT_EQ(host->RunningRoutineCount(), 0);
}

TEST_F(DownloaderTest, BrokenAnswersNeverChangeAnExistingFile) {
    HttpTestServer server;
    std::string body = Pattern(200 * 1024);
    using Fault = HttpTestServer::Fault;
    struct Case {
        const char* path;
        Fault fault;
        int status;
    };
    // The first three answer 200 and break the transfer itself. The last sends the right body with
    // status 500, so the status alone must make it fail, although the digest would match.
    for (const Case& c :
         {Case{"/cut", Fault::CutShort, 200}, Case{"/reset", Fault::Reset, 200},
          Case{"/wrong", Fault::WrongLength, 200}, Case{"/error", Fault::None, 500}}) {
        SCOPED_TRACE(c.path);
        server.Route(c.path, body, c.fault, c.status);
        auto dest = data.Write(std::string("res") + c.path + ".bytes", "old");
        Finished finished = Download(server.Url(c.path), Md5Of(body), dest.string());
        EXPECT_EQ(finished.status, DownloadStatus::Failed);
        EXPECT_EQ(Read(dest), "old");
        EXPECT_FALSE(std::filesystem::exists(dest.string() + ".tmp"));
    }
    // A body with another digest.
    server.Route("/other", "other body");
    // This transfer is complete and its status fine, so only the comparison with the expected
    // digest can turn it down.
    auto dest = data.Write("res/other.bytes", "old");
    EXPECT_EQ(Download(server.Url("/other"), Md5Of(body), dest.string()).status,
              DownloadStatus::Failed);
    EXPECT_EQ(Read(dest), "old");
}

TEST_F(DownloaderTest, AServerKilledMidTransferLeavesTheFileAlone) {
    ORV_SKIP_WITHOUT_NGINX();
    TempDir root;
    std::string body = Pattern(4 * 1024 * 1024);
    root.Write("big.bytes", body);
    // 4 MiB at 2 MiB a second takes about two seconds, which leaves time to kill the server
    // between the first bytes and the last.
    Nginx nginx(root.Path(), "limit_rate 2m;");
    auto dest = data.Write("res/big.bytes", "old");

    auto downloader =
        ResDownloader::Loader(nginx.Url("/big.bytes"), Md5Of(body), dest.string(), "", "");
    Finished finished;
    Watch(downloader, finished);
    downloader->Start();
    // Waits for real data, so that the kill breaks a running transfer and not the connection
    // attempt.
    ASSERT_TRUE(FramesUntil([&] { return downloader->Downloaded() > 0; }));
    nginx.Kill();
    ASSERT_TRUE(FramesUntil([&] { return finished.calls > 0; }));
    EXPECT_EQ(finished.status, DownloadStatus::Failed);
    EXPECT_EQ(Read(dest), "old");
    EXPECT_FALSE(std::filesystem::exists(dest.string() + ".tmp"));
}

TEST_F(DownloaderTest, AFileThatCannotBeWrittenEndsAsFailed) {
    HttpTestServer server;
    server.Route("/f", "fresh");
    // A folder in the way of the rename, and a file in the way of the folders.
    data.Write("res/taken/keep.txt", "kept");
    data.Write("res/plain", "plain");
    // The first path is itself a folder, so the finished file cannot be renamed onto it. The
    // second needs folders below "res/plain", which is a regular file, so they cannot be created.
    for (const auto& dest : {data / "res/taken", data / "res/plain/sub/f.bytes"}) {
        SCOPED_TRACE(dest.string());
        Finished finished = Download(server.Url("/f"), "", dest.string());
        EXPECT_EQ(finished.calls, 1);
        EXPECT_EQ(finished.status, DownloadStatus::Failed);
        // The transfer itself succeeded, yet the callback must not hand out a body when the file
        // could not be stored.
        EXPECT_EQ(finished.body, nullptr);
        EXPECT_FALSE(std::filesystem::exists(dest.string() + ".tmp"));
    }
    EXPECT_EQ(Read(data / "res/taken/keep.txt"), "kept");
    EXPECT_EQ(Read(data / "res/plain"), "plain");
    EXPECT_TRUE(Warned("[ResDownloader]: Error: cannot"));
}

TEST_F(DownloaderTest, ResourcePathsFromLazyRecordsStayInsideTheDataFolder) {
    HttpTestServer server;
    server.Route("/f", "fresh");
    engine::PreferenceStore::SetString("__lazy_web_download__../escape.bytes", "{}");
    auto outside = data / "escape.bytes";
    // The path resolves to escape.bytes beside "res", still within the test's temporary folder,
    // where the check below can look for it.
    Finished finished =
        Download(server.Url("/f"), "", (data / "res/../escape.bytes").string(), "../escape.bytes");
    EXPECT_EQ(finished.status, DownloadStatus::Failed);
    EXPECT_FALSE(std::filesystem::exists(outside));
    // A refused download must not remove its lazy record, as a finished one might.
    EXPECT_TRUE(engine::PreferenceStore::HasKey("__lazy_web_download__../escape.bytes"));
}

TEST_F(DownloaderTest, WithoutARoutineHostNothingIsWritten) {
    HttpTestServer server;
    server.Route("/f", "fresh");
    AbstractDownloader::SetRoutineHost(nullptr);
    auto dest = data / "res/f.bytes";
    // The download must still report its failure; without a callback, Download would wait until
    // its time limit.
    EXPECT_EQ(Download(server.Url("/f"), "", dest.string()).status, DownloadStatus::Failed);
    EXPECT_FALSE(std::filesystem::exists(dest));
}

TEST_F(DownloaderTest, StoppingTheHostsRoutinesStopsWaitingForTheWrite) {
    HttpTestServer server;
    server.Route("/f", "fresh");
    auto dest = data / "res/f.bytes";
    auto downloader = ResDownloader::Loader(server.Url("/f"), "", dest.string(), "", "");
    Finished finished;
    Watch(downloader, finished);
    downloader->Start();
    // A routine on the host means the transfer is over and the wait for the write has begun, which
    // is the stage to be interrupted.
    ASSERT_TRUE(FramesUntil([&] { return host->RunningRoutineCount() > 0; }));
    host->StopAllRoutines();
    // The result is ignored on purpose: the write may still finish by itself, and the point is
    // that nobody reports it once the routine is stopped.
    FramesUntil([&] { return downloader->IsWriteFinish(); });
    player.Frame(0.02f);
    EXPECT_EQ(finished.calls, 0);
    EXPECT_FALSE(downloader->IsCompleted());
}

}  // namespace orv::test
