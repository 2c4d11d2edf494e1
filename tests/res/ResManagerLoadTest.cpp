// The facade's loads: callbacks get the cached loader with the caller's
// reference, at once when the asset is loaded already; TryLoadRes keeps
// nothing.

#include <gtest/gtest.h>

#include "engine/assets/AudioClip.h"
#include "engine/assets/Texture2D.h"
#include "res/ResManager.h"
#include "res/loader/AssetLoader.h"
#include "tests/res/LoadReceived.h"
#include "tests/res/ResManagerTestFixture.h"

namespace orv::test {
namespace {

using engine::Texture2D;

// A class of its own gives these tests their own suite name and choice of package kinds; the
// behaviour is all inherited.
class ResManagerLoadTest : public PackedGameFixture {};

// Each successful load adds one reference to the cached loader, whether it was synchronous or not:
// the count goes from 1 to 2 here.
TEST_P(ResManagerLoadTest, AlreadyLoadedAssetCallsBackAtOnceWithTheCountGrown) {
    Received first;
    ResManager::LoadAsset<Texture2D>(kHero, first.Callback());
    ASSERT_EQ(first.calls, 1);
    ASSERT_TRUE(first.success);
    ASSERT_NE(engine::Cast<Texture2D>(first.obj), nullptr);
    EXPECT_EQ(first.loader->RefCount(), 1);

    Received second;
    // No frame runs between this call and the checks, so the callback has to come from inside
    // LoadAssetAsync.
    ResManager::LoadAssetAsync<Texture2D>(kHero, second.Callback());
    EXPECT_EQ(second.calls, 1);
    EXPECT_TRUE(second.success);
    EXPECT_EQ(second.obj, first.obj);
    EXPECT_EQ(second.loader, first.loader);
    EXPECT_EQ(first.loader->RefCount(), 2);
}

TEST_P(ResManagerLoadTest, TwoAsyncRequestsInOneFrameShareOneLoader) {
    Received a, b;
    ResManager::LoadAssetAsync<Texture2D>(kHero, a.Callback());
    ResManager::LoadAssetAsync<Texture2D>(kHero, b.Callback());
    // The asset is not loaded yet, so neither callback may run inside the request itself.
    EXPECT_EQ(a.calls + b.calls, 0);
    ASSERT_TRUE(FramesUntil([&] { return a.calls && b.calls; }));
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    ASSERT_TRUE(a.success);
    EXPECT_NE(a.obj, nullptr);
    EXPECT_EQ(a.obj, b.obj);
    EXPECT_EQ(a.loader, b.loader);
    // One loader holds a reference for each of the two callers, so a single release must not be
    // taken as the end of its use.
    EXPECT_EQ(a.loader->RefCount(), 2);
}

// The synchronous request starts while the asynchronous one is still pending and finishes first.
// The earlier caller must still get its callback, with the object and loader of the later one.
TEST_P(ResManagerLoadTest, AsyncRequestOvertakenBySyncOneGetsTheSurvivingLoader) {
    Received async, sync;
    ResManager::LoadAssetAsync<Texture2D>(kHero, async.Callback());
    ResManager::LoadAsset<Texture2D>(kHero, sync.Callback());
    ASSERT_EQ(sync.calls, 1);
    ASSERT_TRUE(FramesUntil([&] { return async.calls > 0; }));
    EXPECT_TRUE(async.success);
    EXPECT_EQ(async.obj, sync.obj);
    // The asynchronous loader was merged into the synchronous twin, which
    // now carries both references.
    EXPECT_EQ(async.loader, sync.loader);
    EXPECT_EQ(sync.loader->RefCount(), 2);
    // The merge must drop the asynchronous loader, not this one, and must leave its result in
    // place.
    EXPECT_FALSE(sync.loader->IsAbandon());
    ASSERT_NE(engine::Cast<Texture2D>(sync.loader->ResultObject()), nullptr);
}

// The paths fail in different ways: a missing asset in a bundle that exists, a path with no
// bundle, and an empty path. On failure the callback gets a null loader, so the caller has no
// reference to give back.
TEST_P(ResManagerLoadTest, FailedLoadsCallBackWithNothingToRelease) {
    for (const char* path : {"ui/icons/hero/none.png", "nowhere/x.png", ""}) {
        SCOPED_TRACE(path);
        Received sync, async;
        ResManager::LoadAsset<Texture2D>(path, sync.Callback());
        ResManager::LoadAssetAsync<Texture2D>(path, async.Callback());
        ASSERT_TRUE(FramesUntil([&] { return async.calls > 0; }));
        for (const Received* r : {&sync, &async}) {
            EXPECT_EQ(r->calls, 1);
            EXPECT_FALSE(r->success);
            EXPECT_EQ(r->obj, nullptr);
            EXPECT_EQ(r->loader, nullptr);
        }
        EXPECT_EQ(ResManager::LoadAsset<Texture2D>(path), nullptr);
    }
    EXPECT_TRUE(_console.Contains("url is null."));
    // The first path did load its bundle before the asset was found missing. The bundle stays
    // cached, but at count 0, which shows that the failed loads gave back their hold on it.
    auto bundle = CachedBundle(kHeroBundle);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->RefCount(), 0);
}

TEST_P(ResManagerLoadTest, AllAssetsComeAsTypedArrays) {
    auto textures = ResManager::LoadAllAssets<Texture2D>(kHero);
    ASSERT_TRUE(textures);
    EXPECT_EQ(textures->size(), 2u);
    // A bundle without assets of the type gives an empty array, while a path that cannot be loaded
    // gives a null one. Callers have to tell the two apart.
    auto clips = ResManager::LoadAllAssets<engine::AudioClip>(kHero);
    ASSERT_TRUE(clips);
    EXPECT_TRUE(clips->empty());
    EXPECT_FALSE(ResManager::LoadAllAssets<Texture2D>("nowhere/x.png"));

    int calls = 0;
    AssetArray* received = nullptr;
    std::shared_ptr<AbstractLoader> loader;
    ResManager::LoadAllAssetsAsync<Texture2D>(
        kHero, [&](bool success, AssetArray* objs, const std::shared_ptr<AbstractLoader>& l) {
            ++calls;
            EXPECT_TRUE(success);
            received = objs;
            loader = l;
        });
    // Loaded by the synchronous call above: at once, the same loader.
    ASSERT_EQ(calls, 1);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->As<Texture2D>(), *textures);
    // One reference is from the synchronous Texture2D call and one from the asynchronous call. The
    // AudioClip call for the same path does not count here.
    EXPECT_EQ(loader->RefCount(), 2);
}

// The Try calls report a loader without leaving the caller a reference, so the count is the same
// before and after: 1 for the bundle held here.
TEST_P(ResManagerLoadTest, TryLoadResKeepsNoReference) {
    auto held = Load(kHeroBundle);
    ASSERT_TRUE(held->IsSuccess());
    Received loaded;
    ResManager::TryLoadRes(kHeroBundle, loaded.Callback());
    ASSERT_EQ(loaded.calls, 1);
    EXPECT_TRUE(loaded.success);
    // A loaded bundle reports success with a null object, so success must be read from the flag
    // and not from the pointer.
    EXPECT_EQ(loaded.obj, nullptr);
    EXPECT_EQ(loaded.loader, held);
    EXPECT_EQ(held->RefCount(), 1);

    // Not loaded yet: loaded by the call, then parked.
    Received fresh;
    ResManager::TryLoadAsset("mat/hero.mat", fresh.Callback());
    ASSERT_TRUE(FramesUntil([&] { return fresh.calls > 0; }));
    EXPECT_TRUE(fresh.success);
    ASSERT_TRUE(fresh.loader);
    // The loader's url is the requested path with .bytes added.
    EXPECT_EQ(fresh.loader->Url(), "mat/hero.mat.bytes");
    // The count is 0 although the test still has a shared_ptr to the loader: RefCount is kept
    // apart from the pointer's own count. The parked loader keeps its dependency, which takes the
    // held bundle from 1 to 2.
    EXPECT_EQ(fresh.loader->RefCount(), 0);
    EXPECT_EQ(held->RefCount(), 2);  // its dependency's hold

    Received failed;
    ResManager::TryLoadRes("nowhere.bytes", failed.Callback());
    ASSERT_TRUE(FramesUntil([&] { return failed.calls > 0; }));
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.loader, nullptr);
}

// Only the zip package is run here, although the fixture's parameter also allows a directory.
INSTANTIATE_TEST_SUITE_P(Packages, ResManagerLoadTest, testing::Values(PackageKind::Zip), KindName);

}  // namespace
}  // namespace orv::test
