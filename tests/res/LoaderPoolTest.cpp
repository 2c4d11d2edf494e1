/*
 * A loader's way through the pools is tested here. A request finds or creates a loader by class,
 * result type and url and adds one reference. A new loader waits in the Sync or Async pool
 * according to its mode; success moves it to the Cache pool, failure disposes it, and release to
 * zero parks it with its object still loaded. TestStore plays the source of the objects and
 * records loads and disposals, which shows whether a loader was reused or loaded again.
 */
#include <gtest/gtest.h>

#include "tests/res/LoaderTestLoaders.h"
#include "tests/support/ConsoleCapture.h"

namespace orv::test {
namespace {

using Pools = LoaderTest;

TEST_F(Pools, RequestsForOneKeyShareOneLoader) {
    auto first = TestLoader::Loader("a");
    auto second = TestLoader::Loader("a");
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->RefCount(), 2);
    EXPECT_EQ(first->GetPool(), Pool::Sync);

    // Another result type, another loader class or another url: a new loader.
    auto otherType =
        AbstractLoader::AutoNew<TestLoader>("a", OtherAsset::StaticType(), LoaderMode::Sync);
    auto otherClass = TestBundleLoader::Loader("a");
    auto otherUrl = TestLoader::Loader("A");
    EXPECT_NE(otherType, first);
    EXPECT_NE(otherClass.get(), first.get());
    EXPECT_NE(otherUrl, first);
    // Four loaders were created: first, otherType, otherClass and this one. The shared request
    // used up no number, and urls differ by case.
    EXPECT_EQ(otherUrl->UID(), 4u);

    // The run-time form finds the same loader.
    auto byType = AbstractLoader::AutoNew(TestLoader::StaticType(), "a", TestAsset::StaticType(),
                                          LoaderMode::Sync);
    // The run-time form adds a reference as well, 2 to 3. A type that is no loader class gives
    // null and an error line.
    EXPECT_EQ(byType, first);
    EXPECT_EQ(first->RefCount(), 3);
    EXPECT_EQ(AbstractLoader::AutoNew(TestAsset::StaticType(), "a", TestAsset::StaticType(),
                                      LoaderMode::Sync),
              nullptr);
    EXPECT_TRUE(_console.Contains("[AutoNew]: [ERROR]TestAsset is not a loader class."));
}

// A request with an empty url gives null and logs an error, so callers have to check the result.
// The plain lookup also gives null.
TEST_F(Pools, EmptyUrlGivesNoLoader) {
    EXPECT_EQ(TestLoader::Loader(""), nullptr);
    EXPECT_TRUE(_console.Contains("[AutoNew]: [ERROR]url is null."));
    EXPECT_EQ(AbstractLoader::GetCacheLoader<TestLoader>("", TestAsset::StaticType()), nullptr);
}

TEST_F(Pools, SuccessfulLoadMovesToTheCachePoolAndReportsToCallbacksOnce) {
    engine::Object* object = TestStore::Add("a");
    auto loader = TestLoader::Loader("a");
    std::vector<std::string> calls;
    // Callbacks run in the order they were added. This one adds another while the report is
    // running, so the loader must not walk a list that grows under it; "late" stays queued for the
    // next report.
    loader->AddCallback([&](bool ok, engine::Object* result) {
        calls.push_back(std::string("first ") + (ok ? "ok" : "failed"));
        EXPECT_EQ(result, object);
        // Added during the report: waits for the next one.
        loader->AddCallback([&](bool, engine::Object*) { calls.push_back("late"); });
    });
    loader->AddCallback([&](bool, engine::Object*) { calls.push_back("second"); });
    // A null callback is accepted and must not be called.
    loader->AddCallback(nullptr);
    loader->Start();

    EXPECT_EQ(calls, (std::vector<std::string>{"first ok", "second"}));
    EXPECT_TRUE(loader->IsTrulySuccess());
    EXPECT_EQ(loader->Progress(), 1.0f);
    EXPECT_GE(loader->FinishUsedTime(), 0.0f);
    EXPECT_EQ(loader->GetPool(), Pool::Cache);
    EXPECT_EQ(AbstractLoader::GetCacheLoader<TestLoader>("a", TestAsset::StaticType()), loader);
    EXPECT_EQ(AbstractLoader::GetTmpLoader<TestLoader>("a", Pool::Sync, TestAsset::StaticType()),
              nullptr);

    // Start on a completed loader reports at once, without loading again.
    bool reported = false;
    // The loader is complete, so the next Start reports to this callback and to "late", which was
    // still waiting. The load count stays at 1.
    loader->AddCallback(
        [&](bool ok, engine::Object* result) { reported = ok && result == object; });
    loader->Start();
    EXPECT_TRUE(reported);
    EXPECT_EQ(calls.back(), "late");
    EXPECT_EQ(TestStore::loads, 1);
}

// The failed loader leaves all three pools, so the failure is not remembered: the next request for
// the url gets a new loader and a new try. Callers that still hold the old one can read its state.
TEST_F(Pools, FailedLoadIsDisposedAndTheNextRequestTriesAgain) {
    auto failed = TestLoader::Loader("missing");
    bool called = false;
    failed->AddCallback([&](bool ok, engine::Object* result) {
        called = true;
        EXPECT_FALSE(ok);
        EXPECT_EQ(result, nullptr);
    });
    failed->Start();
    EXPECT_TRUE(called);
    EXPECT_TRUE(failed->IsError());
    EXPECT_TRUE(failed->IsDisposed());
    for (Pool pool : {Pool::Cache, Pool::Sync, Pool::Async}) {
        EXPECT_EQ(
            AbstractLoader::GetTmpLoader<TestLoader>("missing", pool, TestAsset::StaticType()),
            nullptr);
    }
    failed->Release();  // does nothing, logs nothing
    EXPECT_EQ(_console.ErrorCount(), 0);

    TestStore::Add("missing");
    auto retry = TestLoader::Loader("missing");
    EXPECT_NE(retry, failed);
    retry->Start();
    EXPECT_TRUE(retry->IsSuccess());
}

// Parking keeps the object, so acquiring takes the loader off the unused list, 1 to 0, and raises
// its count from 0 to 1. Start then has nothing to load.
TEST_F(Pools, ReleasingToZeroParksAndAcquiringRevivesWithoutReloading) {
    TestStore::Add("a");
    auto loader = TestLoader::Loader("a");
    loader->Start();
    loader->Release();
    EXPECT_EQ(loader->RefCount(), 0);
    EXPECT_EQ(AbstractLoader::UnusedLoaderCount(), 1u);
    EXPECT_FALSE(loader->IsDisposed());

    auto again = TestLoader::Loader("a");
    EXPECT_EQ(again, loader);
    EXPECT_EQ(again->RefCount(), 1);
    EXPECT_EQ(AbstractLoader::UnusedLoaderCount(), 0u);
    again->Start();
    EXPECT_EQ(TestStore::loads, 1);
}

// The count stops at 0 and the loader must not be parked a second time, so the unused count stays
// at 1.
TEST_F(Pools, OverReleaseIsLoggedAndChangesNothing) {
    TestStore::Add("a");
    auto loader = TestLoader::Loader("a");
    loader->Start();
    loader->Release();
    loader->Release();
    EXPECT_EQ(loader->RefCount(), 0);
    EXPECT_TRUE(_console.Contains("[TestLoader]: [ERROR]RefCount is Less Than 0 a"));
    EXPECT_EQ(AbstractLoader::UnusedLoaderCount(), 1u);
}

// Disposal skips the unused list and removes the pool entry, so the next request gets a new
// loader.
TEST_F(Pools, ReleaseWithGcNowDisposesAtOnce) {
    TestStore::Add("a");
    auto loader = TestLoader::Loader("a");
    loader->Start();
    loader->Release(true);
    EXPECT_TRUE(loader->IsDisposed());
    EXPECT_EQ(TestStore::disposed, std::vector<std::string>{"a"});
    EXPECT_EQ(AbstractLoader::UnusedLoaderCount(), 0u);
    EXPECT_NE(TestLoader::Loader("a"), loader);
}

// At zero references the loader is still pending and cannot be parked yet. Completion has to
// notice the zero count and park it, or the loader would stay in the cache pool with nobody to
// release it.
TEST_F(Pools, LoaderReleasedWhileLoadingIsParkedWhenItCompletes) {
    TestStore::Add("a");
    auto loader = TestLoader::Loader("a", LoaderMode::Async);
    loader->Start();
    loader->Release();
    EXPECT_EQ(loader->RefCount(), 0);
    loader->FinishAsync();
    EXPECT_EQ(loader->GetPool(), Pool::Cache);
    EXPECT_EQ(AbstractLoader::UnusedLoaderCount(), 1u);
}

// A synchronous request while an asynchronous one for the same key is
// pending makes a second loader; whichever finishes second is abandoned in
// favour of the first, which gets both counts and keeps the one object.
TEST_F(Pools, TwinsMergeIntoTheLoaderThatFinishedFirst) {
    struct Case {
        const char* name;
        bool asyncFindsResult;  // the late twin loaded the object too
    };
    // Counts for either case: the asynchronous loader has 1, the synchronous one 1 plus 1 from
    // Retain. The merge adds them up, so the survivor ends with 3.
    for (const Case& c : {Case{"late twin failed", false}, Case{"late twin loaded", true}}) {
        SCOPED_TRACE(c.name);
        // Both rounds use the same url and the pools are static, so the first round must be
        // cleared away.
        AbstractLoader::ReleaseAll();
        TestStore::Clear();
        engine::Object* object = TestStore::Add("a");

        auto async = TestLoader::Loader("a", LoaderMode::Async);
        async->Start();
        auto sync = TestLoader::Loader("a", LoaderMode::Sync);
        ASSERT_NE(async, sync);
        sync->Retain();  // a second user of the synchronous loader
        sync->Start();
        ASSERT_EQ(sync->GetPool(), Pool::Cache);

        engine::Object* reported = nullptr;
        // The late twin reports success with the survivor's object, even when its own load found
        // nothing; its callers need not know of the merge.
        async->AddCallback([&](bool ok, engine::Object* result) {
            EXPECT_TRUE(ok);
            reported = result;
        });
        async->FinishAsyncWith(c.asyncFindsResult ? object : nullptr);

        EXPECT_EQ(reported, object);
        EXPECT_TRUE(async->IsAbandon());
        EXPECT_TRUE(async->IsDisposed());
        EXPECT_FALSE(async->IsTrulySuccess());
        EXPECT_EQ(sync->RefCount(), 3);
        EXPECT_EQ(AbstractLoader::GetCacheLoader<TestLoader>("a", TestAsset::StaticType()), sync);
        EXPECT_EQ(
            AbstractLoader::GetTmpLoader<TestLoader>("a", Pool::Async, TestAsset::StaticType()),
            nullptr);
        // The abandoned twin did not free the shared object.
        EXPECT_TRUE(TestStore::disposed.size() == 1 && TestStore::objects.contains("a"));

        // A reference given back through the abandoned loader reaches the
        // survivor; giving back more than the one it handed over is an
        // over-release, which leaves the other holders' references alone.
        async->Release();
        // The abandoned loader passes on the one reference it handed over, 3 to 2. Its second
        // release is refused and logged, and the two releases on the survivor then bring it to 0
        // and park it.
        EXPECT_EQ(sync->RefCount(), 2);
        // A new capture, so that a line logged in an earlier round cannot satisfy the check.
        test::ConsoleCapture console;
        async->Release();
        EXPECT_EQ(sync->RefCount(), 2);
        EXPECT_TRUE(console.Contains("RefCount is Less Than 0 a"));
        sync->Release();
        sync->Release();
        EXPECT_EQ(AbstractLoader::UnusedLoaderCount(), 1u);
    }
}

// The asset loader took one reference to the bundle and the request below adds another, hence 2.
// The record names the loader class in Type and the result type in Type2.
TEST_F(Pools, DependencyRecordsGiveTheirReferenceBackOnce) {
    TestStore::Add("bundle");
    TestStore::Add("asset");
    auto asset = TestAssetLoader::Loader("asset", "bundle");
    asset->Start();
    auto bundle = TestBundleLoader::Loader("bundle");
    EXPECT_EQ(bundle->RefCount(), 2);
    ASSERT_TRUE(asset->GetDependency());
    EXPECT_TRUE(asset->GetDependency()->IsSuccess);
    EXPECT_EQ(asset->GetDependency()->Type, &TestBundleLoader::StaticType());
    EXPECT_EQ(asset->GetDependency()->Type2, &TestAsset::StaticType());

    asset->Release(true);  // disposal releases the bundle through the record
    // The record is cleared as its reference is returned, so it cannot be released again.
    EXPECT_FALSE(asset->GetDependency());
    EXPECT_EQ(bundle->RefCount(), 1);

    // A record from the loader itself; an unsuccessful one is never released.
    Dependency record = bundle->ToDependency();
    // Making a record adds no reference. Releasing through the unsuccessful copy or through null
    // changes nothing, so the count stays at 1; the good record then brings it to 0 and parks the
    // bundle.
    Dependency unsuccessful = record;
    unsuccessful.IsSuccess = false;
    AbstractLoader::ReleaseByDependency(&unsuccessful);
    AbstractLoader::ReleaseByDependency(nullptr);
    EXPECT_EQ(bundle->RefCount(), 1);
    AbstractLoader::ReleaseByDependency(&record);
    EXPECT_EQ(bundle->RefCount(), 0);
    EXPECT_EQ(AbstractLoader::UnusedABLoaderCount(), 1u);
}

// Such a record is marked unsuccessful, so passing it to ReleaseByDependency later releases
// nothing. The misuse is logged.
TEST_F(Pools, RecordOfAnUnfinishedLoaderHoldsNothing) {
    auto loader = TestLoader::Loader("a", LoaderMode::Async);
    Dependency record = loader->ToDependency();
    EXPECT_FALSE(record.IsSuccess);
    EXPECT_TRUE(_console.Contains("[TestLoader]: [ERROR]you can use it when complete."));
}

// Disposal happens although one reference is still held, and without parking. Other holders of the
// loader are left with a disposed one.
TEST_F(Pools, ForceDisposeByDependencyFreesTheLoaderAndEmptiesItsEntry) {
    TestStore::Add("a");
    auto loader = TestLoader::Loader("a");
    loader->Start();
    Dependency record = loader->ToDependency();
    AbstractLoader::ForceDisposeByDependency(&record);
    EXPECT_TRUE(loader->IsDisposed());
    EXPECT_EQ(TestStore::disposed, std::vector<std::string>{"a"});
    EXPECT_EQ(AbstractLoader::GetCacheLoader<TestLoader>("a", TestAsset::StaticType()), nullptr);
}

// Handlers are added before the calls that raise the events. Disposal must raise its event once,
// not once for the release and again for the cleanup.
TEST_F(Pools, DescriptionAndDisposeEventsReachTheirHandlers) {
    TestStore::Add("a");
    auto loader = TestLoader::Loader("a");
    std::string desc;
    int disposes = 0;
    loader->SetDescEvent.Add([&](const std::string& text) { desc = text; });
    loader->DisposeEvent.Add([&] { ++disposes; });
    loader->SetDesc("hero");
    loader->Start();
    loader->Release(true);
    EXPECT_EQ(desc, "hero");
    EXPECT_EQ(disposes, 1);
}

}  // namespace
}  // namespace orv::test
