/*
 * Takes downloads through their whole life: requested from a pool by URL, started, then finished,
 * failed or released. Loader hands out the pooled downloader while one for that URL is unfinished,
 * and callbacks arrive while the test runs frames, so the tests wait with FramesUntil or the
 * Download helper. The server's hit count shows how many requests really went out, and captured
 * warnings show why a download failed. The pool, the preferences and the quitting flag are shared
 * state outside the single downloader.
 */
#include <gtest/gtest.h>

#include "download/Md5.h"
#include "engine/Application.h"
#include "engine/PreferenceStore.h"
#include "tests/download/DownloaderFixture.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/Nginx.h"

namespace orv::test {

namespace {

std::string Md5Of(const std::string& text) {
    return Md5Hex(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::string Upper(std::string text) {
    for (auto& c : text) {
        // The cast to unsigned char matters because toupper is undefined for negative char values
        // other than EOF.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

}  // namespace

TEST_F(DownloaderTest, OneUrlSharesOneTransferAndEveryCallbackIsCalledOnce) {
    HttpTestServer server;
    server.Route("/a.bytes", "payload");
    auto first = ResDownloader::Loader(server.Url("/a.bytes"), "", "", "", "");
    // The second request finds the pooled downloader and its other arguments are dropped. Had they
    // been taken over, the bad digest would fail the download and never.bytes would be written.
    auto second = ResDownloader::Loader(server.Url("/a.bytes"), "bad md5",
                                        (data / "never.bytes").string(), "x.bytes", "key");
    ASSERT_EQ(first, second);
    EXPECT_EQ(first->MD5(), "");
    EXPECT_EQ(first->FilePath(), "");

    Finished a, b;
    Watch(first, a);
    Watch(second, b);
    first->Start();
    second->Start();
    ASSERT_TRUE(FramesUntil([&] { return a.calls > 0 && b.calls > 0; }));
    // One more frame gives a repeated callback the chance to show up in the counts.
    player.Frame(0.02f);

    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(a.status, DownloadStatus::Success);
    EXPECT_EQ(b.status, DownloadStatus::Success);
    EXPECT_EQ(a.body, b.body);
    EXPECT_EQ(Text(a.body), "payload");
    EXPECT_EQ(server.Hits("/a.bytes"), 1);
    EXPECT_FALSE(std::filesystem::exists(data / "never.bytes"));
    EXPECT_TRUE(first->IsCompleted() && first->IsSuccess() && first->IsDisposed());
    EXPECT_FLOAT_EQ(first->Progress(), 1.0f);
    EXPECT_EQ(first->Downloaded(), 7);

    // Finished downloaders leave the pool: the next request is a new one.
    EXPECT_TRUE(AbstractDownloader::GetTypeDict(typeid(ResDownloader)).empty());
    // The variable first still holds the old downloader, so the new one cannot sit at the same
    // address and the comparison means something.
    auto again = ResDownloader::Loader(server.Url("/a.bytes"), "", "", "", "");
    EXPECT_NE(again, first);
    EXPECT_FALSE(again->IsCompleted());
}

TEST_F(DownloaderTest, EmptyUrlGivesNoDownloader) {
    EXPECT_EQ(ResDownloader::Loader("", "", "", "", ""), nullptr);
    EXPECT_TRUE(Warned("[AutoNew]: [ERROR]url is null."));
}

TEST_F(DownloaderTest, DigestIsCheckedWithoutRegardToCase) {
    HttpTestServer server;
    server.Route("/f", "some body");
    struct Case {
        std::string md5;
        DownloadStatus expected;
    };
    // An empty digest turns the check off, and upper-case hex matches as well as lower-case; a
    // digest of another body fails.
    for (const Case& c :
         {Case{"", DownloadStatus::Success}, Case{Md5Of("some body"), DownloadStatus::Success},
          Case{Upper(Md5Of("some body")), DownloadStatus::Success},
          Case{Md5Of("other body"), DownloadStatus::Failed}}) {
        SCOPED_TRACE(c.md5);
        Finished finished = Download(server.Url("/f"), c.md5);
        EXPECT_EQ(finished.calls, 1);
        EXPECT_EQ(finished.status, c.expected);
        // The body is null exactly when the download failed, so a callback must look at the status
        // before it reads the body.
        EXPECT_EQ(finished.body == nullptr, c.expected == DownloadStatus::Failed);
    }
    EXPECT_TRUE(
        Warned("[ResDownloader]: Error: md5 verification failed. url: " + server.Url("/f")));
}

TEST_F(DownloaderTest, StatusCodesOutsideTheRangeFailWithTheirWarnings) {
    ORV_SKIP_WITHOUT_NGINX();
    TempDir root;
    root.Write("here.bytes", "x");
    Nginx nginx(root.Path());
    HttpTestServer server;
    server.Route("/304", "", HttpTestServer::Fault::None, 304);
    server.Route("/500", "oops", HttpTestServer::Fault::None, 500);

    Finished missing = Download(nginx.Url("/missing.bytes"));
    EXPECT_EQ(missing.status, DownloadStatus::Failed);
    EXPECT_EQ(missing.body, nullptr);
    EXPECT_TRUE(Warned("[ResDownloader]: Http Request code not between 200~400: 404 url: " +
                       nginx.Url("/missing.bytes")));
    EXPECT_TRUE(Warned("[ResDownloader]: Not Found (url:" + nginx.Url("/missing.bytes") + ")"));

    // 304 lies inside the accepted range, so it counts as success. The body is then empty but not
    // null, unlike the null body of the 404 above.
    Finished notModified = Download(server.Url("/304"));
    EXPECT_EQ(notModified.status, DownloadStatus::Success);
    ASSERT_TRUE(notModified.body);
    EXPECT_TRUE(notModified.body->empty());

    EXPECT_EQ(Download(server.Url("/500")).status, DownloadStatus::Failed);
    EXPECT_TRUE(Warned("code not between 200~400: 500 url: " + server.Url("/500")));

    // Nothing listens on the free port, so the connection is refused before there is any status
    // code.
    Finished refused =
        Download("http://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/x.bytes");
    EXPECT_EQ(refused.status, DownloadStatus::Failed);
    // The transport's own reason, not only "Error".
    EXPECT_TRUE(
        Warned("[ResDownloader]: Http Request State: Error: Failed to connect to 127.0.0.1"));
}

TEST_F(DownloaderTest, LazyRecordGoesOnSuccessAndStaysOnFailure) {
    HttpTestServer server;
    server.Route("/ok", "bundle");
    server.Route("/bad", "bundle");
    // The record's key is the prefix followed by the name that is passed to Download as its fourth
    // argument.
    engine::PreferenceStore::SetString("__lazy_web_download__ui/ok.bytes", "{}");
    engine::PreferenceStore::SetString("__lazy_web_download__ui/bad.bytes", "{}");

    auto ok = (data / "res/ui/ok.bytes").string();
    EXPECT_EQ(Download(server.Url("/ok"), Md5Of("bundle"), ok, "ui/ok.bytes").status,
              DownloadStatus::Success);
    EXPECT_FALSE(engine::PreferenceStore::HasKey("__lazy_web_download__ui/ok.bytes"));
    EXPECT_EQ(Read(ok), "bundle");

    auto bad = (data / "res/ui/bad.bytes").string();
    // The server sends "bundle" while the digest is that of "other", so the check fails. The
    // record must then stay, and no file may appear at the destination.
    EXPECT_EQ(Download(server.Url("/bad"), Md5Of("other"), bad, "ui/bad.bytes").status,
              DownloadStatus::Failed);
    EXPECT_TRUE(engine::PreferenceStore::HasKey("__lazy_web_download__ui/bad.bytes"));
    EXPECT_FALSE(std::filesystem::exists(bad));
}

TEST_F(DownloaderTest, ReleaseAllDuringATransferCallsNothingAndEmptiesThePool) {
    HttpTestServer server;
    server.Route("/stall", std::string(100000, 'x'), HttpTestServer::Fault::Stall);
    auto downloader = ResDownloader::Loader(server.Url("/stall"), "", "", "", "");
    Finished finished;
    Watch(downloader, finished);
    int progressCalls = 0;
    downloader->AddProgressCallback([&](DownloadStatus, float) { ++progressCalls; });
    downloader->Start();
    // A second Start on a running download sends no second request, as the hit count of 1 at the
    // end confirms.
    downloader->Start();
    // Waiting for the first bytes makes sure that the release hits a transfer under way and not
    // one still connecting.
    ASSERT_TRUE(FramesUntil([&] { return downloader->Downloaded() > 0; }));
    // Passes may already have reported while the bytes came in; from here on the counter must stay
    // at 0.
    progressCalls = 0;

    AbstractDownloader::ReleaseAll();
    EXPECT_TRUE(downloader->IsDisposed());
    EXPECT_TRUE(AbstractDownloader::GetTypeDict(typeid(ResDownloader)).empty());
    // The condition is never met, so this simply runs frames for 100 ms, time enough for a late
    // callback to show itself.
    FramesUntil([] { return false; }, std::chrono::milliseconds(100));
    AbstractDownloader::CheckDownloadProgress();
    EXPECT_EQ(finished.calls, 0);
    EXPECT_EQ(progressCalls, 0);
    // A released download is disposed but not completed, so code that waits for IsCompleted alone
    // would wait forever.
    EXPECT_FALSE(downloader->IsCompleted());
    EXPECT_EQ(server.Hits("/stall"), 1);
}

TEST_F(DownloaderTest, ShuttingDownCompletesAsFailedWithoutCallbacks) {
    HttpTestServer server;
    server.Route("/a", "x");
    auto downloader = ResDownloader::Loader(server.Url("/a"), "", "", "", "");
    Finished finished;
    Watch(downloader, finished);
    downloader->Start();
    engine::Application::isQuitting = true;
    // The result is kept and the flag put back before the assertion, because a failed ASSERT
    // leaves the test at once and would let later tests run as if quitting.
    bool done = FramesUntil([&] { return downloader->IsCompleted(); });
    engine::Application::isQuitting = false;
    ASSERT_TRUE(done);
    EXPECT_TRUE(downloader->IsError());
    EXPECT_EQ(finished.calls, 0);
}

}  // namespace orv::test

namespace orv::test {

// The failed downloader has to be out of the pool before its callbacks run. Otherwise Loader would
// return the same finished object here and the retry would never be sent.
TEST_F(DownloaderTest, ARetryFromTheFailureCallbackGetsANewDownloader) {
    HttpTestServer server;
    server.Route("/flaky", "x", HttpTestServer::Fault::None, 500);
    auto first = ResDownloader::Loader(server.Url("/flaky"), "", "", "", "");
    Finished retried;
    first->AddCallback([&](DownloadStatus status, engine::ByteBuffer) {
        ASSERT_EQ(status, DownloadStatus::Failed);
        // The route changes before the retry starts, so the second request gets a good answer.
        server.Route("/flaky", "fine");
        auto again = ResDownloader::Loader(server.Url("/flaky"), "", "", "", "");
        EXPECT_NE(again.get(), first.get());
        Watch(again, retried);
        again->Start();
    });
    first->Start();
    ASSERT_TRUE(FramesUntil([&] { return retried.calls > 0; }));
    EXPECT_EQ(retried.status, DownloadStatus::Success);
    EXPECT_EQ(Text(retried.body), "fine");
}

}  // namespace orv::test
