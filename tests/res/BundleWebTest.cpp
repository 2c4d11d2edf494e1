/*
 * Bundles that the package manifest lists but the package does not hold are fetched here over
 * HTTP. SetUp boots such a package, stores a web record for the bundle and points the CDN setting
 * at a loopback server. A test then routes a body on that server, requests the bundle and steps
 * frames until the load or the download ends. The outcome is read from the loader's state, the
 * file in the data directory and whether the record is still stored.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "download/Md5.h"
#include "tests/res/BundleTestFixture.h"
#include "tests/support/HttpTestServer.h"

namespace orv::test {
namespace {

// The bundle path follows the prefix. While this key exists, the download counts as still to be
// done.
const std::string kKey = "__lazy_web_download__w.bytes";

// A bundle that is not in the package and is fetched from the content
// server: a web record in the preference store and the file on a real HTTP
// server on loopback.
class BundleWebTest : public BundleFixture {
protected:
    // Boot has to come first, because it opens the preference store that the record is written to.
    // The served path joins the record's "res", a dot and the digest, so it is "/w." followed by
    // the md5 of the bundle.
    void SetUp() override {
        Boot(PackageBuilder().AddResource("Android", ManifestBytes({{"w.bytes", {}}})));
        _bytes = BundleBytes({{"x", "web"}});
        _md5 = Md5Hex(reinterpret_cast<const std::uint8_t*>(_bytes.data()), _bytes.size());
        _path = "/w." + _md5;
        OrvConf::SetCdnUrl(_server.Url("/"));
        // Digest and size are taken from the bytes the good tests serve, so the record matches
        // them. A test of a bad download changes the served body, not the record.
        engine::PreferenceStore::SetString(kKey, R"({"path": "w.bytes", "md5": ")" + _md5 +
                                                     R"(", "res": "w", "type": 4, "size": )" +
                                                     std::to_string(_bytes.size()) +
                                                     R"(, "version": "1.0.0"})");
    }

    // Asks the file system, not the loader, so a bundle already in memory cannot make this true.
    bool InData() const {
        return std::filesystem::exists(OrvDef::DataResPathNoFileProtocol() + "w.bytes");
    }

    HttpTestServer _server;
    std::string _bytes;
    std::string _md5;
    std::string _path;
};

// A synchronous request cannot wait for the network, so it fails but leaves a download running. No
// frame is stepped before the second request, which fails too and must join that download: the
// server sees one hit, not two.
TEST_P(BundleWebTest, SynchronousRequestFailsAndStartsOneDownload) {
    _server.Route(_path, _bytes);
    auto first = Load("w.bytes");
    EXPECT_TRUE(first->IsError());
    EXPECT_EQ(_console.Count("[AssetBundleLoader]: Load asset bundle sync, but is's web, try to "
                             "download web res [w], md5 [" +
                             _md5 + "], path [w.bytes]."),
              1);
    auto second = Load("w.bytes");
    EXPECT_TRUE(second->IsError());
    // The file's arrival and the record's removal are two effects, so both are awaited before the
    // bundle is requested again.
    ASSERT_TRUE(FramesUntil([&] { return InData() && !engine::PreferenceStore::HasKey(kKey); }));
    EXPECT_EQ(_server.Hits(_path), 1);

    auto landed = Load("w.bytes");
    ASSERT_TRUE(landed->IsSuccess());
    EXPECT_EQ(Text(*landed, "x"), "web");
}

// The asynchronous loader stays incomplete across frames until the bundle has been downloaded and
// opened. The location check shows that it was opened from the data directory.
TEST_P(BundleWebTest, AsynchronousRequestDownloadsThenLoadsTheDataCopy) {
    _server.Route(_path, _bytes);
    auto loader = Load("w.bytes", LoaderMode::Async);
    ASSERT_TRUE(FramesUntil([&] { return loader->IsCompleted(); }));
    ASSERT_TRUE(loader->IsSuccess());
    EXPECT_EQ(Text(*loader, "x"), "web");
    EXPECT_FALSE(engine::PreferenceStore::HasKey(kKey));
    EXPECT_EQ(engine::Cast<engine::AssetBundle>(loader->ResultObject())->Location(),
              OrvDef::DataResPathNoFileProtocol() + "w.bytes");
}

// The record outlives the failure, so a later request can try again. Neither a file nor a cached
// loader may remain, or that request would find the bad result.
TEST_P(BundleWebTest, FailedDownloadFailsTheRequestAndKeepsTheRecord) {
    _server.Route(_path, "not the bundle");  // fails the md5 check
    auto loader = Load("w.bytes", LoaderMode::Async);
    ASSERT_TRUE(FramesUntil([&] { return loader->IsCompleted(); }));
    EXPECT_TRUE(loader->IsError());
    EXPECT_TRUE(engine::PreferenceStore::HasKey(kKey));
    EXPECT_FALSE(InData());
    EXPECT_FALSE(Cached("w.bytes"));
}

// Without a digest the file could not be verified: nothing is downloaded,
// the load fails with one error naming the bundle, the record stays.
TEST_P(BundleWebTest, ARecordWithoutAnMd5IsRefused) {
    // An empty digest would give the path "/w.". The real bundle is served there, so a loader that
    // went ahead without a digest would get a hit and succeed; zero hits at the end shows that it
    // never asked.
    _server.Route("/w.", _bytes);
    // A missing "md5" and an empty one must be refused alike, in both modes.
    for (const char* record : {R"({"path": "w.bytes", "res": "w", "type": 4})",
                               R"({"path": "w.bytes", "res": "w", "md5": "", "type": 4})"}) {
        for (LoaderMode mode : {LoaderMode::Sync, LoaderMode::Async}) {
            SCOPED_TRACE(std::string(record) + (mode == LoaderMode::Sync ? " sync" : " async"));
            // Record and console are reset for each of the four rounds, so the expected count of 1
            // belongs to that round alone.
            engine::PreferenceStore::SetString(kKey, record);
            _console.Clear();
            auto loader = Load("w.bytes", mode);
            ASSERT_TRUE(FramesUntil([&] { return loader->IsCompleted(); }));
            EXPECT_TRUE(loader->IsError());
            EXPECT_EQ(_console.Count("web record of w.bytes has no \"md5\""), 1);
            EXPECT_TRUE(engine::PreferenceStore::HasKey(kKey));
        }
    }
    EXPECT_EQ(_server.Hits("/w."), 0);
    EXPECT_FALSE(InData());
}

INSTANTIATE_TEST_SUITE_P(Packages, BundleWebTest,
                         testing::Values(PackageKind::Zip, PackageKind::Directory), KindName);

}  // namespace
}  // namespace orv::test
