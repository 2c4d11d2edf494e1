/*
 * Holder components keep loader references on behalf of a scene object and give them back when it
 * dies. Register hands one reference to the holder of the given type on the object, adding that
 * holder if needed. Destruction takes effect at the end of a frame, so tests step the Player
 * before they look at RefCount, which shows whether a reference was kept, returned or returned
 * twice.
 */
#include <gtest/gtest.h>

#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "res/lifetime/CacheNoClear.h"
#include "tests/res/LoaderTestLoaders.h"

namespace orv::test {
namespace {

using engine::Player;
using engine::SceneObject;

class Holders : public LoaderTest {
protected:
    // A finished loader with one reference, as a load callback hands it over.
    std::shared_ptr<TestLoader> Loaded(const std::string& url) {
        TestStore::Add(url);
        auto loader = TestLoader::Loader(url);
        loader->Start();
        return loader;
    }

    Player _player;
};

TEST_F(Holders, RegisterAddsOneHolderAndReusesIt) {
    SceneObject* object = SceneObject::Create("o");
    ReleaseOnDestroy::Register<CacheNoClear>(object, Loaded("a"));
    auto* holder = object->GetComponent<CacheNoClear>();
    ASSERT_NE(nullptr, holder);
    // Through a component or the transform: the same holder.
    ReleaseOnDestroy::Register<CacheNoClear>(object->GetTransform(), Loaded("b"));
    EXPECT_EQ(1u, object->GetComponents<CacheNoClear>().size());
    EXPECT_EQ(2u, holder->Count());
}

// Each Register call hands over one reference, but the holder keeps one per loader. The second is
// released on the spot, which takes the count from 2 to 1.
TEST_F(Holders, ASecondReferenceToAHeldLoaderIsGivenBackAtOnce) {
    SceneObject* object = SceneObject::Create("o");
    auto loader = Loaded("a");
    TestLoader::Loader("a");  // a second acquisition: RefCount 2
    ASSERT_EQ(2, loader->RefCount());
    ReleaseOnDestroy::Register<CacheNoClear>(object, loader);
    ReleaseOnDestroy::Register<CacheNoClear>(object, loader);
    EXPECT_EQ(1, loader->RefCount());
    object->GetComponent<CacheNoClear>()->Clear();
    EXPECT_EQ(0, loader->RefCount());
    EXPECT_EQ(1u, AbstractLoader::UnusedLoaderCount()) << "released to zero: parked";
    // The first Clear emptied the holder, so there is nothing left to release.
    object->GetComponent<CacheNoClear>()->Clear();
    EXPECT_EQ(0, loader->RefCount());
}

// Destroying the parent takes the child and its holder along. Each loader has one reference from
// loading and one from Retain; the holder returns the first, which leaves 1. A double release
// would leave 0.
TEST_F(Holders, DestroyingTheObjectReleasesEveryHeldLoaderOnce) {
    SceneObject* parent = SceneObject::Create("parent");
    SceneObject* object = SceneObject::Create("o");
    object->GetTransform()->SetParent(parent->GetTransform());
    std::vector<std::shared_ptr<TestLoader>> loaders{Loaded("a"), Loaded("b"), Loaded("c")};
    for (auto& loader : loaders) {
        loader->Retain();  // kept by the test too, so a second release would show
        ReleaseOnDestroy::Register<CacheNoClear>(object, loader);
    }
    engine::Object::Destroy(parent);
    for (auto& loader : loaders) {
        EXPECT_EQ(2, loader->RefCount()) << "not before the end of the frame";
    }
    _player.Frame(0.02f);
    for (auto& loader : loaders) {
        EXPECT_EQ(1, loader->RefCount()) << loader->Url();
    }
}

// OnDestroy cannot be relied on here, so the holder has to return its references when it is freed.
TEST_F(Holders, AHolderThatNeverStartedReleasesWhenFreed) {
    SceneObject* object = SceneObject::Create("o");
    object->SetActive(false);  // its behaviours get no Awake, so no OnDestroy
    auto loader = Loaded("a");
    ReleaseOnDestroy::Register<CacheNoClear>(object, loader);
    engine::Object::Destroy(object);
    _player.Frame(0.02f);
    EXPECT_EQ(0, loader->RefCount());
}

// The original took one reference, so a copied list would claim references nobody acquired.
// Destroying the copy would then drop the count to 0 while the original still holds the loader.
TEST_F(Holders, ACopyHoldsNothingAndTheOriginalKeepsItsReferences) {
    SceneObject* object = SceneObject::Create("o");
    auto loader = Loaded("a");
    ReleaseOnDestroy::Register<CacheNoClear>(object, loader);
    auto* copy = engine::Object::Instantiate(object);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(0u, copy->GetComponent<CacheNoClear>()->Count());
    engine::Object::Destroy(copy);
    _player.Frame(0.02f);
    EXPECT_EQ(1, loader->RefCount());
}

TEST_F(Holders, ALoaderWithNoTargetOrTheBaseHolderIsGivenBack) {
    auto loader = Loaded("a");
    loader->Retain();
    // With no object to own it the reference is returned at once, 2 to 1. The cast selects the
    // overload for scene objects.
    ReleaseOnDestroy::Register<CacheNoClear>(static_cast<SceneObject*>(nullptr), loader);
    EXPECT_EQ(1, loader->RefCount());
    // The base holder keeps nothing, as its Register is empty.
    SceneObject* object = SceneObject::Create("o");
    ReleaseOnDestroy::Register<ReleaseOnDestroy>(object, loader);
    EXPECT_NE(nullptr, object->GetComponent<ReleaseOnDestroy>());
    // The base holder is added to the object but neither records nor releases the reference, so
    // the count stays at 1 until UnCache gives it back.
    EXPECT_EQ(1, loader->RefCount());
    ReleaseOnDestroy::UnCache(loader.get());
    EXPECT_EQ(0, loader->RefCount());
}

}  // namespace
}  // namespace orv::test
