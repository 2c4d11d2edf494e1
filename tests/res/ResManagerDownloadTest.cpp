// The facade's single downloads against a real HTTP server on loopback, and
// the per-resource progress callbacks of the resource module.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "download/Md5.h"
#include "download/ResDownloader.h"
#include "res/ResManager.h"
#include "tests/res/ResManagerTestFixture.h"
#include "tests/support/HttpTestServer.h"

namespace orv::test {
namespace {

std::string Md5Of(const std::string& text) {
    return Md5Hex(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Tells a missing file (nullopt) from an empty one (an empty string), which the check for a failed
// download relies on.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ResManagerDownloadTest : public PackedGameFixture {
protected:
    // Downloaders are released while _server still exists, since members are destroyed only after
    // TearDown. The progress interval is set through a static call and would outlast the test, so
    // 0.5 is put back.
    void TearDown() override {
        AbstractDownloader::ReleaseAll();
        AbstractDownloader::SetCheckProgressTime(0.5f);
        PackedGameFixture::TearDown();
    }

    HttpTestServer _server;
};

// Runs a string and a bytes request for one url, first for a route that exists, then for one that
// does not. The callbacks write to locals of the loop body, so both must have run before a pass
// ends.
TEST_P(ResManagerDownloadTest, BytesAndStringsArriveOrFailEmpty) {
    const std::string body = "h\xC3\xA9llo";
    _server.Route("/text", body);
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        const std::string url = _server.Url(ok ? "/text" : "/missing");
        int calls = 0;
        DownloadStatus stringStatus = DownloadStatus::Progress;
        // A value no download delivers, so the empty text of a failure is known to come from the
        // callback.
        std::string text = "unset";
        DownloadStatus bytesStatus = DownloadStatus::Progress;
        engine::ByteBuffer bytes;
        ResManager::DownloadString(
            url,
            [&](DownloadStatus status, const std::string& obj) {
                ++calls;
                stringStatus = status;
                text = obj;
            },
            nullptr);
        // Joins the download already running for the url.
        ResManager::DownloadBytes(
            url,
            [&](DownloadStatus status, engine::ByteBuffer obj) {
                ++calls;
                bytesStatus = status;
                bytes = obj;
            },
            nullptr);
        ASSERT_TRUE(FramesUntil([&] { return calls == 2; }));
        if (ok) {
            EXPECT_EQ(stringStatus, DownloadStatus::Success);
            EXPECT_EQ(text, body);
            EXPECT_EQ(bytesStatus, DownloadStatus::Success);
            ASSERT_TRUE(bytes);
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), body);
        } else {
            EXPECT_EQ(stringStatus, DownloadStatus::Failed);
            EXPECT_EQ(text, "");
            EXPECT_EQ(bytesStatus, DownloadStatus::Failed);
            EXPECT_EQ(bytes, nullptr);
        }
    }
    // Two requests were made for /text but the server saw one, which proves that the second shared
    // the first one's transfer.
    EXPECT_EQ(_server.Hits("/text"), 1);
}

// The same body is served at three urls, so the cases cannot share a download. The third case
// passes the digest of another text: its transfer works, but the result must still be Failed.
TEST_P(ResManagerDownloadTest, FilesLandUnderTheirRootsWhenTheDigestMatches) {
    const std::string body = "bundle bytes";
    _server.Route("/a", body);
    _server.Route("/b", body);
    _server.Route("/c", body);
    struct Case {
        bool res;
        const char* path;
        std::string md5;
        std::string stored;
        DownloadStatus status;
    };
    // DownloadRes stores below the resource root and DownloadFile below the data path. The
    // resource root already ends in a slash, while the data path needs one added.
    const Case cases[] = {
        {true, "/a", Md5Of(body), OrvDef::DataResPathNoFileProtocol() + "extra/a.bytes",
         DownloadStatus::Success},
        {false, "/b", Md5Of(body), OrvDef::DataPath() + "/notes/b.txt", DownloadStatus::Success},
        {true, "/c", Md5Of("other"), OrvDef::DataResPathNoFileProtocol() + "extra/c.bytes",
         DownloadStatus::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int calls = 0;
        DownloadStatus status = DownloadStatus::Progress;
        std::string received = "unset";
        auto callback = [&](DownloadStatus s, const std::string& url) {
            ++calls;
            status = s;
            received = url;
        };
        // Takes the file name from the expected location, so "…/extra/a.bytes" gives "a.bytes" and
        // the request becomes "extra/a.bytes".
        const std::string name = c.stored.substr(c.stored.find_last_of('/') + 1);
        if (c.res) {
            ResManager::DownloadRes(_server.Url(c.path), c.md5, "extra/" + name, callback, nullptr);
        } else {
            ResManager::DownloadFile(_server.Url(c.path), c.md5, "notes/" + name, callback,
                                     nullptr);
        }
        ASSERT_TRUE(FramesUntil([&] { return calls > 0; }));
        EXPECT_EQ(status, c.status);
        // The callback's string is empty on success as well as on failure, so callers have to know
        // the stored path themselves.
        EXPECT_EQ(received, "");
        auto stored = ReadFile(c.stored);
        if (c.status == DownloadStatus::Success) {
            EXPECT_EQ(stored, std::optional<std::string>(body));
        } else {
            // After a digest mismatch nothing may remain at the final path, or a later read would
            // find the wrong content there.
            EXPECT_FALSE(stored);
        }
    }
}

// Progress has two ways out: to the callback registered under a resource key, and to the callback
// passed with the request. The test runs one download of each sort side by side, then removes the
// key and downloads once more.
TEST_P(ResManagerDownloadTest, ProgressReachesTheCallbacksOfItsKeyAndOfTheCaller) {
    HttpTestServer::Answer slow;
    slow.body = std::string(5000, 'p');
    slow.fault = HttpTestServer::Fault::Trickle;
    slow.chunks = 5;
    _server.Route("/slow", slow);
    _server.Route("/slow2", slow);
    // Checks every 0.01 seconds can fall within the slow transfers; with a long interval a
    // download could end before its caller saw any progress.
    ResModule::SetCheckDownloadProgressTime(0.01f);

    std::vector<float> keyed;
    ResManager::AddDownloadProgressCallback(kWebBundle,
                                            [&](const std::string& key, float progress) {
                                                EXPECT_EQ(key, kWebBundle);
                                                keyed.push_back(progress);
                                            });
    // A second registration of the key is ignored.
    ResManager::AddDownloadProgressCallback(kWebBundle,
                                            [](const std::string&, float) { ADD_FAILURE(); });
    std::vector<float> passes;
    bool done = false;
    // This request names no key. If its progress reached the keyed callback, the key comparison
    // there would fail.
    ResManager::DownloadBytes(
        _server.Url("/slow"), [&](DownloadStatus, engine::ByteBuffer) { done = true; },
        [&](DownloadStatus status, float progress) {
            EXPECT_EQ(status, DownloadStatus::Progress);
            passes.push_back(progress);
        });
    // The last argument is the key that links this download to the callback registered above; the
    // url plays no part in that.
    auto keyedDownload = ResDownloader::Loader(_server.Url("/slow2"), "", "", "", kWebBundle);
    keyedDownload->Start();
    ASSERT_TRUE(FramesUntil([&] { return done && keyedDownload->IsCompleted(); }));
    EXPECT_FALSE(passes.empty());
    ASSERT_FALSE(keyed.empty());
    // The last report has to be the full 1.0, so a listener can rely on seeing the end.
    EXPECT_FLOAT_EQ(keyed.back(), 1.0f);

    // Removing the key must leave no callback at all. Had the ignored second registration been
    // kept in reserve, its ADD_FAILURE would fire during the next download.
    ResManager::DelDownloadProgressCallback(kWebBundle);
    keyed.clear();
    // A url not fetched before forces a new transfer, so an empty list cannot come from reusing a
    // finished download.
    _server.Route("/slow3", slow);
    auto again = ResDownloader::Loader(_server.Url("/slow3"), "", "", "", kWebBundle);
    again->Start();
    ASSERT_TRUE(FramesUntil([&] { return again->IsCompleted(); }));
    EXPECT_TRUE(keyed.empty());
}

// The suite runs for the zip package only; KindName turns the parameter into the test name's
// ending, "Zip".
INSTANTIATE_TEST_SUITE_P(Packages, ResManagerDownloadTest, testing::Values(PackageKind::Zip),
                         KindName);

}  // namespace
}  // namespace orv::test
