// Preloads and group downloads: which references a group holds, what a
// release and a reset give back, and a group download against a real nginx.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "download/AbstractDownloader.h"
#include "download/Md5.h"
#include "tests/res/BundleTestFixture.h"
#include "tests/support/Nginx.h"

namespace orv::test {
namespace {

// Counts by having ForEachLoader call back once per loader. The reset test reads it before and
// after Reset, to tell loaders that are gone from loaders that are merely unreferenced.
int LoaderCount() {
    int count = 0;
    AbstractLoader::ForEachLoader([&](AbstractLoader&) { ++count; });
    return count;
}

// The delegate holds references to both variables, so they must outlive the load it is passed to.
// Several loads in one test may share them: calls keeps adding up, which is why later waits ask
// for more than 1 or 2, while ok holds just the latest result.
LoadDelegate Flag(int& calls, bool& ok) {
    return [&calls, &ok](bool success, engine::Object*, const std::shared_ptr<AbstractLoader>&) {
        ++calls;
        ok = success;
    };
}

// The manifest makes a.bytes depend on c.bytes, so c gets a reference without being asked for. The
// three w bundles are listed in the manifest but have no resource in the package; the download
// tests serve them from outside.
class ResModuleGroupTest : public BundleFixture {
protected:
    void SetUp() override {
        Boot(PackageBuilder()
                 .AddResource("Android", ManifestBytes({{"a.bytes", {"c.bytes"}},
                                                        {"b.bytes", {}},
                                                        {"c.bytes", {}},
                                                        {"w1.bytes", {}},
                                                        {"w2.bytes", {}},
                                                        {"w3.bytes", {}}}))
                 .AddResource("a.bytes", BundleBytes({{"x", "a"}}))
                 .AddResource("b.bytes", BundleBytes({{"x", "b"}}))
                 .AddResource("c.bytes", BundleBytes({{"x", "c"}})));
    }
};

TEST_P(ResModuleGroupTest, GroupPreloadHoldsEachBundleOnceUntilReleased) {
    int calls = 0;
    bool ok = false;
    // a.bytes appears twice in one request and must still end with a count of 1, so that a single
    // release brings it to 0.
    _module->PreloadABsAsync("g", {"a.bytes", "a.bytes", "b.bytes"}, Flag(calls, ok));
    int again = 0;
    bool againOk = false;
    // No frame has run yet, so the group is still busy with its first request. Had this one been
    // accepted, c.bytes would carry a second reference besides the one a.bytes takes.
    _module->PreloadABsAsync("g", {"c.bytes"}, Flag(again, againOk));
    ASSERT_TRUE(FramesUntil([&] { return calls > 0; }));
    EXPECT_TRUE(ok);
    EXPECT_EQ(Cached("a.bytes")->RefCount(), 1);
    EXPECT_EQ(Cached("b.bytes")->RefCount(), 1);
    EXPECT_EQ(Cached("c.bytes")->RefCount(), 1) << "a's own hold only";
    // One more frame gives a wrongly accepted request the chance to call back before its counter
    // is checked.
    _player.Frame(0.1f);
    EXPECT_EQ(again, 0) << "a busy group ignores the request";

    // Releasing drops the counts but does not remove the loaders at once: Cached still finds them,
    // which lets the lines below read a count of 0.
    _module->ReleasePreloadLoaders("g");
    EXPECT_EQ(Cached("a.bytes")->RefCount(), 0);
    EXPECT_EQ(Cached("b.bytes")->RefCount(), 0);
    EXPECT_EQ(_module->PreloadGroupCount(), 0u);
    _module->ReleasePreloadLoaders("g");  // unknown now: nothing
    EXPECT_EQ(Cached("a.bytes")->RefCount(), 0);

    // missing.bytes is in neither the manifest nor the package. The counter already stands at 1
    // from the first preload, hence the wait for more than 1.
    _module->PreloadABsAsync("bad", {"b.bytes", "missing.bytes"}, Flag(calls, ok));
    ASSERT_TRUE(FramesUntil([&] { return calls > 1; }));
    EXPECT_FALSE(ok);
    EXPECT_EQ(Cached("b.bytes")->RefCount(), 1) << "what loaded stays held";
}

// A release while the routine still waits reaches the references it takes
// afterwards, instead of leaving them held by nothing.
TEST_P(ResModuleGroupTest, ReleaseWhilePreloadingGivesBackWhatComesLater) {
    int calls = 0;
    bool ok = false;
    _module->PreloadABsAsync("g", {"a.bytes", "b.bytes"}, Flag(calls, ok));
    _module->ReleasePreloadLoaders("g");
    ASSERT_TRUE(FramesUntil([&] { return calls > 0; }));
    // The release takes back the references without cancelling the load, so the callback still
    // comes and still reports success.
    EXPECT_TRUE(ok);
    EXPECT_EQ(Cached("a.bytes")->RefCount(), 0);
    EXPECT_EQ(Cached("b.bytes")->RefCount(), 0);
}

// The configuration preload reports whether everything loaded; a reset
// (the restart) gives back every reference the preloads took.
TEST_P(ResModuleGroupTest, ConfigurationPreloadReportsItsResultAndResetReleasesAll) {
    OrvConf::SetPreloadABs(std::vector<std::string>{"a.bytes", "b.bytes"});
    int calls = 0;
    bool ok = false;
    // This overload takes no list: it reads the bundles from OrvConf, so SetPreloadABs has to come
    // before the call.
    _module->PreloadABsAsync(Flag(calls, ok));
    ASSERT_TRUE(FramesUntil([&] { return calls > 0; }));
    EXPECT_TRUE(ok);
    EXPECT_EQ(Cached("a.bytes")->RefCount(), 1);

    OrvConf::SetPreloadABs(std::vector<std::string>{"missing.bytes"});
    _module->PreloadABsAsync(Flag(calls, ok));
    ASSERT_TRUE(FramesUntil([&] { return calls > 1; }));
    EXPECT_FALSE(ok) << "a failed load is not reported as success";

    // Adds a named group beside the configuration preloads, so that the reset has both kinds of
    // reference to give back.
    _module->PreloadABsAsync("g", {"c.bytes"}, Flag(calls, ok));
    ASSERT_TRUE(FramesUntil([&] { return calls > 2; }));
    EXPECT_GT(LoaderCount(), 0);
    _module->Reset();
    _module->Run();
    // Read after Run as well as Reset, so it also shows that starting the module again leaves no
    // loader behind.
    EXPECT_EQ(LoaderCount(), 0);
    EXPECT_EQ(_module->PreloadGroupCount(), 0u);
}

// Three web bundles on a real nginx, the third corrupt (its md5 does not
// match): the group fails with the third's address, the other two records
// are gone, and progress climbs to the downloaded share.
class ResModuleDownloadTest : public ResModuleGroupTest {
protected:
    // Each bundle is served as its name, a dot and its md5, while its record is kept under the
    // name with .bytes. The md5 is taken from the intact bytes, so the corrupt third file can
    // later be replaced under the same address.
    void SetUp() override {
        ResModuleGroupTest::SetUp();
        for (const char* name : {"w1", "w2", "w3"}) {
            const std::string bytes = BundleBytes({{"x", name}});
            const std::string md5 =
                Md5Hex(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            // The third is served corrupt, at its full size.
            std::string served = bytes;
            // Changing the last byte keeps the length equal to the recorded size, so the md5
            // comparison is what has to catch the damage.
            if (std::string(name) == "w3") {
                served.back() ^= 0x5a;
            }
            _cdn.Write(std::string(name) + "." + md5, served);
            _sizes += static_cast<std::int64_t>(bytes.size());
            _md5s[name] = md5;
            Record(std::string(name) + ".bytes", name, md5, std::to_string(bytes.size()));
        }
    }
    // The bundle path goes into both the preference key and the path field. The size is a string
    // of digits placed in the JSON without quotes, so it is read as a number; passing it as text
    // lets a test claim 3000000000 bytes for a tiny file.
    static void Record(const std::string& url, const std::string& res, const std::string& md5,
                       const std::string& size) {
        engine::PreferenceStore::SetString(
            OrvDef::LazyWebDownloadPrefix + url,
            R"({"path": ")" + url + R"(", "md5": ")" + md5 + R"(", "res": ")" + res +
                R"(", "type": 4, "size": )" + size + R"(, "version": "1.0.0"})");
    }
    // A record marks a bundle as still waiting for its download. It goes away once that bundle has
    // arrived intact, so its absence serves as proof of success.
    static bool HasRecord(const std::string& url) {
        return engine::PreferenceStore::HasKey(OrvDef::LazyWebDownloadPrefix + url);
    }

    TempDir _cdn;
    std::int64_t _sizes = 0;
    std::map<std::string, std::string> _md5s;
};

TEST_P(ResModuleDownloadTest, OneOfThreeFailingReportsItsAddressAndTheShareDownloaded) {
    ORV_SKIP_WITHOUT_NGINX();
    Nginx nginx(_cdn.Path());
    OrvConf::SetCdnUrl(nginx.Url("/"));
    std::vector<float> progress;
    int calls = 0;
    DownloadStatus status = DownloadStatus::Progress;
    std::string errUrl;
    // Captures local variables by reference and is shared by the three requests below, so a
    // callback from the ignored second request would show up in calls.
    auto finish = [&](DownloadStatus s, const std::string& url) {
        ++calls;
        status = s;
        errUrl = url;
    };
    // a.bytes has no web record, so it stands for a local bundle within the list and adds nothing
    // to the bytes to download.
    _module->DownloadABsAsync(
        "g", {"w1.bytes", "w2.bytes", "w3.bytes", "a.bytes"}, finish,
        [&](float p) { progress.push_back(p); }, 0);
    // The group counts as busy as soon as the call returns, before a frame has run.
    EXPECT_TRUE(_module->IsDownloading("g"));
    // A second request while busy registers nothing new and starts nothing.
    _module->DownloadABsAsync("g", {"w1.bytes"}, finish, nullptr, 0);
    ASSERT_TRUE(FramesUntil([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(status, DownloadStatus::Failed);
    // The address reported is the one on the server, with name and md5, and not the bundle path
    // that was requested.
    EXPECT_EQ(errUrl, nginx.Url("/w3." + _md5s["w3"]));
    EXPECT_FALSE(HasRecord("w1.bytes"));
    EXPECT_FALSE(HasRecord("w2.bytes"));
    EXPECT_TRUE(HasRecord("w3.bytes")) << "a retry downloads only the rest";
    ASSERT_FALSE(progress.empty());
    // Equal neighbours pass this check: progress may stand still but must not go back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(progress.back(), 1.0f) << "every byte arrived, the third corrupt";
    EXPECT_FALSE(_module->IsDownloading("g"));

    // A retry fetches the one left; the group is free again.
    _cdn.Write("w3." + _md5s["w3"], BundleBytes({{"x", "w3"}}));
    // Without this the wait below would end at once on the count from the first attempt, and the
    // old status would be checked.
    calls = 0;
    // w1 and w2 are named again although their records are gone; they now count as local, which
    // leaves w3 as the one to fetch.
    _module->DownloadABsAsync("g", {"w1.bytes", "w2.bytes", "w3.bytes"}, finish, nullptr, 0);
    ASSERT_TRUE(FramesUntil([&] { return calls > 0; }));
    EXPECT_EQ(status, DownloadStatus::Success);
    EXPECT_EQ(errUrl, "");
    EXPECT_FALSE(HasRecord("w3.bytes"));
}

// Nothing to download reports 1 (not 0 of 0) and then succeeds, two frames
// after the start; sizes beyond 32 bits add up.
TEST_P(ResModuleDownloadTest, NothingToDownloadAndHugeSizes) {
    std::vector<float> progress;
    int calls = 0;
    int frames = 0;
    DownloadStatus status = DownloadStatus::Progress;
    _module->DownloadABsAsync(
        "local", {"a.bytes", "b.bytes"},
        [&](DownloadStatus s, const std::string&) {
            ++calls;
            status = s;
        },
        [&](float p) { progress.push_back(p); }, 0);
    // Frames are counted by hand because their number is part of the result. The limit of 10 ends
    // the loop if the callback does not come.
    while (calls == 0 && frames < 10) {
        _player.Frame(1.0f / 30.0f);
        ++frames;
    }
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(status, DownloadStatus::Success);
    // Comparing the whole list shows that 1 is reported exactly once, with no 0 before it.
    EXPECT_EQ(progress, std::vector<float>{1.0f});

    // The skip stands here and not at the top, so the local half above runs even where nginx is
    // absent.
    ORV_SKIP_WITHOUT_NGINX();
    Nginx nginx(_cdn.Path());
    OrvConf::SetCdnUrl(nginx.Url("/"));
    // Overwrites the records with sizes beyond a signed 32-bit integer while the md5s stay true.
    // The total is 6000000000 bytes, so a share of 0.001 would take 6000000; the small files
    // served stay far below that, yet above 0.
    Record("w1.bytes", "w1", _md5s["w1"], "3000000000");
    Record("w2.bytes", "w2", _md5s["w2"], "3000000000");
    progress.clear();
    calls = 0;
    _module->DownloadABsAsync(
        "big", {"w1.bytes", "w2.bytes"}, [&](DownloadStatus, const std::string&) { ++calls; },
        [&](float p) { progress.push_back(p); }, 0);
    ASSERT_TRUE(FramesUntil([&] { return calls > 0; }));
    ASSERT_FALSE(progress.empty());
    EXPECT_GT(progress.back(), 0.0f);
    EXPECT_LT(progress.back(), 0.001f) << "the 6 GB total did not wrap";
}

// Per-resource progress reaches a callback keyed by the bundle path, and a
// cancelled group keeps reporting progress but calls no finish callback.
TEST_P(ResModuleDownloadTest, PerBundleProgressAndCancel) {
    ORV_SKIP_WITHOUT_NGINX();
    Nginx nginx(_cdn.Path());
    OrvConf::SetCdnUrl(nginx.Url("/"));
    AbstractDownloader::SetCheckProgressTime(0.01f);
    std::vector<std::string> keys;
    // Registered under the bundle path and before the download starts, while the progress callback
    // further down belongs to the group as a whole.
    _module->AddDownloadProgressCallback(
        "w1.bytes", [&](const std::string& key, float) { keys.push_back(key); });
    int finished = 0;
    int reports = 0;
    _module->DownloadABsAsync(
        "g", {"w1.bytes", "w2.bytes"}, [&](DownloadStatus, const std::string&) { ++finished; },
        [&](float) { ++reports; }, 0);
    _module->RemoveDownloadCallback("g");
    // The wait asks for the group's state, since the removed finish callback can no longer signal
    // the end.
    ASSERT_TRUE(FramesUntil([&] { return !_module->IsDownloading("g"); }));
    EXPECT_EQ(finished, 0);
    EXPECT_GT(reports, 0) << "the routine keeps the progress callback it took";
    EXPECT_FALSE(keys.empty());
    // The download itself ran to its end: removing the callbacks silences the result but does not
    // stop the transfer.
    EXPECT_FALSE(HasRecord("w1.bytes"));
}

// Each parameterized suite needs its own instantiation. The download fixture inherits the set-up
// of this one but not its tests, so these do not run a second time under the other name.
INSTANTIATE_TEST_SUITE_P(Packages, ResModuleGroupTest, testing::Values(PackageKind::Directory),
                         KindName);
INSTANTIATE_TEST_SUITE_P(Packages, ResModuleDownloadTest, testing::Values(PackageKind::Directory),
                         KindName);

}  // namespace
}  // namespace orv::test
