/*
 * Collection of unused loaders is tested here. A loader released to zero references is parked; a
 * collection then disposes the oldest parked ones beyond a threshold, with separate counts and
 * thresholds for bundle loaders and for the rest. CheckGCCollect is held back by an interval of
 * game time, so a Player steps the frames, while ForceGCCollect runs at once. Pools and thresholds
 * are static, so a test sets the thresholds it depends on before it collects.
 */
#include <gtest/gtest.h>

#include "engine/Time.h"
#include "engine/scene/Player.h"
#include "tests/res/LoaderTestLoaders.h"

namespace orv::test {
namespace {

using Collection = LoaderTest;

// Stands for "a collection disposed something": it must be missing when nothing is over a
// threshold.
const char* kStart = "=========================DoGarbageCollect Start=========================";

// Parks the loaders in the order of their numbers, so number 0 is the oldest. The returned
// pointers keep the objects alive after disposal, so a test can still ask them whether they were
// disposed.
std::vector<std::shared_ptr<TestBundleLoader>> ParkBundles(int count,
                                                           const std::string& prefix = "b") {
    std::vector<std::shared_ptr<TestBundleLoader>> loaders;
    for (int i = 0; i < count; ++i) {
        std::string url = prefix + std::to_string(i) + ".bytes";
        // The url must be in the store, as a failed load is disposed at once and would never be
        // parked.
        TestStore::Add(url);
        auto loader = TestBundleLoader::Loader(url);
        loader->Start();
        loader->Release();
        loaders.push_back(loader);
    }
    return loaders;
}

// Sixteen parked bundles against a threshold of 15 leave one to dispose. After b0 is revived and
// parked again the order is b1 to b15, then b0, so b1 has to go.
TEST_F(Collection, DisposesExactlyTheOldestParkedBundlesBeyondTheThreshold) {
    AbstractLoader::ABLoaderDisposeThreshold = 15;
    auto loaders = ParkBundles(16);
    // Reviving and parking again makes the first one the newest.
    TestBundleLoader::Loader("b0.bytes")->Release();

    engine::Player player;
    player.Frame(0.1f);
    AbstractLoader::CheckGCCollect();  // the first check collects at once
    EXPECT_EQ(AbstractLoader::UnusedABLoaderCount(), 15u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(loaders[i]->IsDisposed(), i == 1) << i;
    }
    EXPECT_TRUE(_console.Contains(kStart));
    EXPECT_TRUE(_console.Contains(
        "=========================DoGarbageCollect Finish========================="));

    // Within the interval nothing is collected; after it, again.
    ParkBundles(18, "more");
    // Without this the engine would cap the long frame and the interval would not pass.
    engine::Time::maximumDeltaTime = 1000.0f;  // minutes of game time in one frame
    player.Frame(599.0f);
    AbstractLoader::CheckGCCollect();
    // The 15 survivors and 18 new ones make 33, still untouched 599 seconds after the first
    // collection. Another 1.5 seconds pass the interval, and the count drops back to 15.
    EXPECT_EQ(AbstractLoader::UnusedABLoaderCount(), 33u);
    player.Frame(1.5f);
    AbstractLoader::CheckGCCollect();
    EXPECT_EQ(AbstractLoader::UnusedABLoaderCount(), 15u);
}

// Even a forced collection respects the thresholds: three parked bundles stay.
TEST_F(Collection, NothingOverTheThresholdsWritesNoBanner) {
    ParkBundles(3);
    AbstractLoader::ForceGCCollect();
    EXPECT_FALSE(_console.Contains(kStart));
    EXPECT_EQ(AbstractLoader::UnusedABLoaderCount(), 3u);
}

// The asset loader holds a reference to its bundle, so the bundle is parked only once the asset
// loader has been disposed. If bundles were collected first, this one would be left for the next
// collection. The order of the disposed list checks exactly that.
TEST_F(Collection, AssetLoadersGoFirstSoTheirBundlesGoInTheSameCollection) {
    AbstractLoader::LoaderDisposeThreshold = 0;
    AbstractLoader::ABLoaderDisposeThreshold = 0;
    TestStore::Add("bundle.bytes");
    TestStore::Add("asset");
    auto asset = TestAssetLoader::Loader("asset", "bundle.bytes");
    asset->Start();
    asset->Release();
    // The lookup takes no reference; if it did, the bundle could not drop to zero below.
    auto bundle =
        AbstractLoader::GetCacheLoader<TestBundleLoader>("bundle.bytes", TestAsset::StaticType());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(AbstractLoader::UnusedABLoaderCount(), 0u);  // still held by the asset

    AbstractLoader::ForceGCCollect();
    EXPECT_TRUE(asset->IsDisposed());
    EXPECT_TRUE(bundle->IsDisposed());
    EXPECT_EQ(TestStore::disposed, (std::vector<std::string>{"asset", "bundle.bytes"}));
    EXPECT_EQ(AbstractLoader::UnusedLoaderCount() + AbstractLoader::UnusedABLoaderCount(), 0u);
}

// A bundle named in the cache set stays in the cache pool at zero references. It is never put on
// the unused list, so even a threshold of 0 and DisposeUnusedLoaders pass it by.
TEST_F(Collection, CachedBundlesAreNeverParked) {
    OrvConf::SetCacheABs(OrvConf::NameSet{"keep.bytes"});
    AbstractLoader::ABLoaderDisposeThreshold = 0;
    TestStore::Add("keep.bytes");
    auto keep = TestBundleLoader::Loader("keep.bytes");
    keep->Start();
    keep->Release();
    EXPECT_TRUE(AbstractLoader::IsNeedCached("keep.bytes"));
    EXPECT_EQ(AbstractLoader::UnusedABLoaderCount(), 0u);
    AbstractLoader::DisposeUnusedLoaders();
    EXPECT_FALSE(keep->IsDisposed());
    EXPECT_EQ(
        AbstractLoader::GetCacheLoader<TestBundleLoader>("keep.bytes", TestAsset::StaticType()),
        keep);

    // The set names bundles: a non-bundle loader of the same url parks.
    TestStore::Add("keep.bytes");
    auto plain = TestLoader::Loader("keep.bytes");
    plain->Start();
    plain->Release();
    EXPECT_EQ(AbstractLoader::UnusedLoaderCount(), 1u);
}

// The steps lie at 4000 and 3000, both inclusive: 3999 gives the middle pair and 2999 the lowest.
// Zero is not treated as little memory but takes the middle pair.
TEST_F(Collection, ThresholdsFollowTheDeviceMemory) {
    struct Case {
        int memory;
        int loaders;
        int bundles;
    };
    for (const Case& c :
         {Case{8000, 200, 30}, Case{4000, 200, 30}, Case{3999, 100, 10}, Case{3000, 100, 10},
          Case{0, 100, 10}, Case{2999, 20, 5}, Case{1, 20, 5}}) {
        engine::SystemInfo::systemMemorySize = c.memory;
        AbstractLoader::InitDisposeThreshold();
        EXPECT_EQ(AbstractLoader::LoaderDisposeThreshold, c.loaders) << c.memory;
        EXPECT_EQ(AbstractLoader::ABLoaderDisposeThreshold, c.bundles) << c.memory;
    }
}

// Covers a loader in use, a parked one and one still pending; references held by callers do not
// protect a loader here.
TEST_F(Collection, ReleaseAllDestroysEveryLoaderAndIdentifiersRestart) {
    TestStore::Add("used");
    TestStore::Add("parked");
    auto used = TestLoader::Loader("used");
    used->Start();
    auto parked = TestBundleLoader::Loader("parked");
    parked->Start();
    parked->Release();
    auto pending = TestLoader::Loader("pending", LoaderMode::Async);
    pending->Start();
    EXPECT_EQ(pending->UID(), 3u);

    AbstractLoader::ReleaseAll();
    EXPECT_TRUE(used->IsDisposed());
    EXPECT_TRUE(parked->IsDisposed());
    EXPECT_EQ(AbstractLoader::UnusedABLoaderCount(), 0u);
    EXPECT_EQ(
        AbstractLoader::GetTmpLoader<TestLoader>("pending", Pool::Async, TestAsset::StaticType()),
        nullptr);

    auto fresh = TestLoader::Loader("used");
    EXPECT_NE(fresh, used);
    // ReleaseAll does not reset the numbering, so the fourth loader gets 4. InitDisposeThreshold
    // does, and the next loader gets 1.
    EXPECT_EQ(fresh->UID(), 4u);
    AbstractLoader::InitDisposeThreshold();
    EXPECT_EQ(TestLoader::Loader("another")->UID(), 1u);
}

// A parked loader is in the cache pool and on the unused list. Releasing the pool has to clear
// both, or the next request could revive a disposed loader.
TEST_F(Collection, ReleasingOnePoolNeverHandsOutItsDisposedLoadersAgain) {
    TestStore::Add("a");
    auto cached = TestLoader::Loader("a");
    cached->Start();
    cached->Release();
    AbstractLoader::ReleasePool(Pool::Cache);
    EXPECT_TRUE(cached->IsDisposed());
    EXPECT_EQ(AbstractLoader::UnusedLoaderCount(), 0u);
    auto fresh = TestLoader::Loader("a");
    EXPECT_NE(fresh, cached);
    TestStore::Add("a");  // the disposal freed the first one
    fresh->Start();
    EXPECT_TRUE(fresh->IsTrulySuccess());
}

}  // namespace
}  // namespace orv::test
