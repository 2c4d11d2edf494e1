/*
 * Loads small bundles by url and checks how loaders share and give back the bundles they depend
 * on. SetUp boots a package whose manifest links them: a needs b and c, and b needs c. A load
 * takes one reference on each direct dependency and keeps it until the loader is disposed, so the
 * tests read the counts of b and c to see who still holds them. Asynchronous loads move on only as
 * frames are pumped, while synchronous ones are complete when Load returns. OpenCount shows
 * whether a bundle was opened twice or left open.
 */
#include <gtest/gtest.h>

#include "tests/res/BundleTestFixture.h"

namespace orv::test {
namespace {

using engine::AssetBundle;

class BundleLoaderTest : public BundleFixture {
protected:
    void SetUp() override {
        // Each bundle holds one text named x whose content tells which copy was opened. The
        // manifest lists gone.bytes as a dependency of broken.bytes, but the package has no such
        // file, so that load must fail.
        Boot(PackageBuilder()
                 .AddResource("Android", ManifestBytes({{"a.bytes", {"b.bytes", "c.bytes"}},
                                                        {"b.bytes", {"c.bytes"}},
                                                        {"broken.bytes", {"b.bytes", "gone.bytes"}},
                                                        {"shadowed.bytes", {}}}))
                 .AddResource("a.bytes", BundleBytes({{"x", "a"}}))
                 .AddResource("b.bytes", BundleBytes({{"x", "b"}}))
                 .AddResource("c.bytes", BundleBytes({{"x", "c"}}))
                 .AddResource("broken.bytes", BundleBytes({{"x", "broken"}}))
                 .AddResource("shadowed.bytes", BundleBytes({{"x", "package"}})));
    }
};

TEST_P(BundleLoaderTest, LoadHoldsItsDependenciesUntilItIsDisposed) {
    auto a = Load("a.bytes");
    ASSERT_TRUE(a->IsSuccess());
    EXPECT_EQ(Text(*a, "x"), "a");
    // These are the direct dependencies, b and c, as the manifest lists them for a.
    ASSERT_EQ(a->Dependencies().size(), 2u);
    for (const auto& record : a->Dependencies()) {
        EXPECT_TRUE(record.IsSuccess) << record.Url;
    }
    // b holds c too.
    EXPECT_EQ(Cached("b.bytes")->RefCount(), 1);
    EXPECT_EQ(Cached("c.bytes")->RefCount(), 2);

    // Watches the bundle object itself, to show that disposing the loader destroys it.
    engine::Ref<AssetBundle> bundle = engine::Cast<AssetBundle>(a->ResultObject());
    a->Release(true);
    EXPECT_FALSE(bundle);  // unloaded with its objects
    EXPECT_EQ(Cached("b.bytes")->RefCount(), 0);
    // Only the reference of a is gone. b has a count of 0 but is parked, not disposed, and a
    // parked loader keeps its dependencies, so c stays at 1.
    EXPECT_EQ(Cached("c.bytes")->RefCount(), 1);
    // Only b counts as unused: a was disposed outright and c is still held.
    EXPECT_EQ(AbstractLoader::UnusedABLoaderCount(), 1u);
}

TEST_P(BundleLoaderTest, PackageBundlesOpenThroughJarUrlsAndDataCopiesShadowThem) {
    auto fromPackage = Load("shadowed.bytes");
    ASSERT_TRUE(fromPackage->IsSuccess());
    EXPECT_EQ(Text(*fromPackage, "x"), "package");
    auto* bundle = engine::Cast<AssetBundle>(fromPackage->ResultObject());
    EXPECT_TRUE(bundle->Location().starts_with("jar:file://")) << bundle->Location();
    // Disposed rather than parked, so that the next Load has to look the url up again and can find
    // the data copy.
    fromPackage->Release(true);

    WriteDataRes("shadowed.bytes", BundleBytes({{"x", "data"}}));
    auto fromData = Load("shadowed.bytes");
    ASSERT_TRUE(fromData->IsSuccess());
    EXPECT_EQ(Text(*fromData, "x"), "data");
    EXPECT_EQ(engine::Cast<AssetBundle>(fromData->ResultObject())->Location(),
              OrvDef::DataResPathNoFileProtocol() + "shadowed.bytes");
}

TEST_P(BundleLoaderTest, MissingBundleFailsAndLeavesNothingBehind) {
    for (LoaderMode mode : {LoaderMode::Sync, LoaderMode::Async}) {
        SCOPED_TRACE(static_cast<int>(mode));
        _console.Clear();
        auto loader = Load("nothere.bytes", mode);
        ASSERT_TRUE(FramesUntil([&] { return loader->IsCompleted(); }));
        EXPECT_TRUE(loader->IsError());
        EXPECT_EQ(_console.Count("[AssetBundleLoader]: res info [nothere.bytes] is null."), 1);
        // A loader in progress sits in the pool of its mode, so each pass looks there as well as
        // in the cache.
        EXPECT_EQ(AbstractLoader::GetTmpLoader<AssetBundleLoader>(
                      "nothere.bytes", mode == LoaderMode::Sync ? Pool::Sync : Pool::Async,
                      AssetBundle::StaticType()),
                  nullptr);
        EXPECT_FALSE(Cached("nothere.bytes"));
    }
}

// The file of broken.bytes is present; only its dependency gone.bytes is missing, and that alone
// must fail the load. Nothing is reset between the modes, so the asynchronous pass starts with b
// already cached at a count of 0.
TEST_P(BundleLoaderTest, FailedDependencyFailsTheBundleAndGivesBackTheOthers) {
    for (LoaderMode mode : {LoaderMode::Sync, LoaderMode::Async}) {
        SCOPED_TRACE(static_cast<int>(mode));
        auto broken = Load("broken.bytes", mode);
        ASSERT_TRUE(FramesUntil([&] { return broken->IsCompleted(); }));
        EXPECT_TRUE(broken->IsError());
        EXPECT_EQ(OpenCount("broken.bytes"), 0);
        // b loaded, was held, and was given back when broken was disposed.
        ASSERT_TRUE(Cached("b.bytes"));
        EXPECT_EQ(Cached("b.bytes")->RefCount(), 0);
        EXPECT_FALSE(Cached("gone.bytes"));
    }
}

TEST_P(BundleLoaderTest, AsynchronousLoadCompletesOverFramesWithItsDependencies) {
    auto a = Load("a.bytes", LoaderMode::Async);
    EXPECT_FALSE(a->IsCompleted());
    int reports = 0;
    // Added before any frame has run, so it must fire later, and exactly once.
    a->AddCallback([&](bool ok, engine::Object* result) {
        ++reports;
        EXPECT_TRUE(ok);
        EXPECT_NE(result, nullptr);
    });
    ASSERT_TRUE(FramesUntil([&] { return a->IsCompleted(); }));
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(Text(*a, "x"), "a");
    EXPECT_EQ(a->GetPool(), Pool::Cache);
    EXPECT_EQ(Cached("c.bytes")->RefCount(), 2);
    for (const char* bundle : {"a.bytes", "b.bytes", "c.bytes"}) {
        // c is wanted by both a and b, yet it is opened once and shared.
        EXPECT_EQ(OpenCount(bundle), 1) << bundle;
    }
}

TEST_P(BundleLoaderTest, SynchronousLoadTakesOverAPendingAsynchronousOne) {
    // Without dependencies the asynchronous load is in its file stage at once.
    auto async = Load("c.bytes", LoaderMode::Async);
    ASSERT_FALSE(async->IsCompleted());
    auto sync = Load("c.bytes", LoaderMode::Sync);
    // Complete without a single frame in between: the synchronous request does not wait for the
    // pending one.
    ASSERT_TRUE(sync->IsSuccess());
    engine::Object* asyncResult = nullptr;
    async->AddCallback([&](bool, engine::Object* result) { asyncResult = result; });
    ASSERT_TRUE(FramesUntil([&] { return async->IsCompleted(); }));

    // The caller of the asynchronous load receives the object the synchronous one loaded.
    EXPECT_EQ(asyncResult, sync->ResultObject());
    EXPECT_TRUE(async->IsAbandon());
    EXPECT_EQ(Cached("c.bytes"), sync);
    // Both requests now count on the surviving loader, one reference each.
    EXPECT_EQ(sync->RefCount(), 2);
    EXPECT_EQ(OpenCount("c.bytes"), 1);
    EXPECT_NE(sync->ResultObject(), nullptr);  // the abandoned twin did not unload it
}

// Unlike c, a has dependencies, so the asynchronous load is still waiting for them when the
// synchronous one arrives. Both loaders took references on b and c, and those of the abandoned one
// must not linger.
TEST_P(BundleLoaderTest, SynchronousLoadDuringTheDependencyStageSharesOneBundle) {
    auto async = Load("a.bytes", LoaderMode::Async);
    auto sync = Load("a.bytes", LoaderMode::Sync);
    ASSERT_TRUE(sync->IsSuccess());
    ASSERT_TRUE(FramesUntil([&] { return async->IsCompleted(); }));
    EXPECT_TRUE(async->IsSuccess());
    EXPECT_EQ(sync->RefCount(), 2);
    for (const char* bundle : {"a.bytes", "b.bytes", "c.bytes"}) {
        EXPECT_EQ(OpenCount(bundle), 1) << bundle;
    }
    // The abandoned loaders gave their dependency references back: what is
    // left is held by the surviving a (b, c) and b (c).
    EXPECT_EQ(Cached("b.bytes")->RefCount(), 1);
    EXPECT_EQ(Cached("c.bytes")->RefCount(), 2);
}

TEST_P(BundleLoaderTest, ResetStopsPendingLoadsAndEmptiesThePools) {
    auto parked = Load("c.bytes");
    // A plain release parks the loader at a count of 0 with its bundle still open, so the reset
    // has something to unload.
    parked->Release();
    auto pending = Load("a.bytes", LoaderMode::Async);
    _module->Reset();
    EXPECT_EQ(_module->RunningRoutineCount(), 0);
    EXPECT_TRUE(parked->IsDisposed());
    EXPECT_EQ(OpenCount("c.bytes"), 0);
    // Gives a routine that survived the reset the chance to finish the load, which would show in
    // the checks below.
    for (int i = 0; i < 5; ++i) {
        _player.Frame(1.0f / 30.0f);
    }
    EXPECT_FALSE(pending->IsCompleted());
    EXPECT_FALSE(Cached("a.bytes"));

    _module->Run();
    // The numbering starts over as well: the first bundle loader after the reset gets 1.
    EXPECT_EQ(AssetBundleLoader::Loader("a.bytes", LoaderMode::Sync)->UID(), 1u);
}

TEST_P(BundleLoaderTest, EveryFrameRunsTheCollectionCheck) {
    // Two parked loaders exceed a threshold of 1, which makes the collection start.
    AbstractLoader::ABLoaderDisposeThreshold = 1;
    Load("b.bytes")->Release();  // parks b and leaves c held by b
    Load("shadowed.bytes")->Release();
    EXPECT_EQ(AbstractLoader::UnusedABLoaderCount(), 2u);
    _player.Frame(1.0f / 30.0f);  // the first check collects at once
    EXPECT_TRUE(_console.Contains("DoGarbageCollect Start"));
    // b leaves the unused loaders and c joins them, so 2 - 1 + 1 gives 2 again, with
    // shadowed.bytes still parked.
    EXPECT_FALSE(Cached("b.bytes"));
    // Disposing b gave c back, which parked it behind the pass's count.
    EXPECT_EQ(AbstractLoader::UnusedABLoaderCount(), 2u);
    EXPECT_EQ(Cached("c.bytes")->RefCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Packages, BundleLoaderTest,
                         testing::Values(PackageKind::Zip, PackageKind::Directory), KindName);

}  // namespace
}  // namespace orv::test
