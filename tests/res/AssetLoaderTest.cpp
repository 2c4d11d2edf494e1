// Asset loaders over bundles packed by the authoring tool: one asset or all
// assets of a type, synchronously and asynchronously, and what disposal
// frees.

#include <gtest/gtest.h>

#include "engine/assets/AudioClip.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture.h"
#include "engine/assets/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "res/loader/AssetLoader.h"
#include "res/loader/AssetsLoader.h"
#include "tests/res/ResManagerTestFixture.h"

namespace orv::test {
namespace {

using engine::Texture2D;

// Both helpers exist so that a test can repeat its checks in one booted game. Run takes a loader
// from its factory to completion, and Restart clears the loaders again, so the bundle counts of
// the next pass start from zero.
class AssetLoaderTest : public PackedGameFixture {
protected:
    // The factory only hands the loader over; nothing loads until Start, and frames are then
    // pumped until it completes. Completion covers failure too, so callers still have to check
    // IsSuccess or IsError. The wait is an EXPECT, so the loader is returned even when it never
    // completed.
    template <class L>
    std::shared_ptr<L> Run(const std::string& path, const engine::Type& type, LoaderMode mode) {
        auto loader = L::Loader(path, type, mode);
        loader->Start();
        EXPECT_TRUE(FramesUntil([&] { return loader->IsCompleted(); }));
        return loader;
    }
    // The release has to come first: a manifest reload reuses a completed loader that is still
    // present instead of reading the file. A failed ASSERT here leaves only this helper, not the
    // calling test.
    void Restart() {
        AbstractLoader::ReleaseAll();
        ASSERT_TRUE(AssetBundleLoader::ReloadManifest());
    }
};

constexpr LoaderMode kModes[] = {LoaderMode::Sync, LoaderMode::Async};

// A loader is identified by path and type together, so asking for one path as two types gives two
// loaders. Both must end at the same object in the same bundle.
TEST_P(AssetLoaderTest, TwoTypesOfOnePathShareOneBundleFoundByTheLowerCaseName) {
    for (LoaderMode mode : kModes) {
        SCOPED_TRACE(static_cast<int>(mode));
        // The base texture type stands in for a second asset type of the same
        // file (a sprite made from the texture).
        auto texture = Run<AssetLoader>(kHero, Texture2D::StaticType(), mode);
        auto other = Run<AssetLoader>(kHero, engine::Texture::StaticType(), mode);
        ASSERT_NE(texture, other);
        ASSERT_TRUE(texture->IsSuccess());
        ASSERT_TRUE(other->IsSuccess());
        auto* asset = engine::Cast<Texture2D>(texture->ResultObject());
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->Name(), "hero_01");
        // Same pointer, not just the same name: the second request found the object already
        // loaded.
        EXPECT_EQ(other->ResultObject(), asset);
        EXPECT_EQ(texture->GetDependency()->Url, kHeroBundle);
        EXPECT_TRUE(texture->GetDependency()->IsSuccess);
        // One reference from each of the two loaders, although the bundle itself is there once.
        EXPECT_EQ(CachedBundle(kHeroBundle)->RefCount(), 2);
        EXPECT_EQ(AbstractLoader::GetCacheLoader<AssetLoader>(kHero, Texture2D::StaticType()),
                  texture);
        Restart();
    }
}

// Disposing a loader does two separate things: it gives back the bundle reference in each case,
// but destroys the asset only for some types. The texture and the text go, the prefab stays.
TEST_P(AssetLoaderTest, DisposalFreesUnloadableAssetsAndAlwaysReleasesTheBundle) {
    struct Case {
        const char* path;
        const engine::Type* type;
        bool freed;
    };
    const Case cases[] = {
        {kHero, &Texture2D::StaticType(), true},
        {"ui/icons/hero/notes.txt", &engine::TextAsset::StaticType(), true},
        {"prefabs/Hero.prefab", &engine::SceneObject::StaticType(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto loader = Run<AssetLoader>(c.path, *c.type, LoaderMode::Sync);
        ASSERT_TRUE(loader->IsSuccess());
        // A Ref turns false once its object is destroyed, so it can be tested after the release,
        // when a raw pointer might dangle.
        engine::Ref<engine::Object> asset(loader->ResultObject());
        // Fetched before the release, so that the count can still be read once the asset loader is
        // disposed.
        auto bundle = CachedBundle(loader->GetDependency()->Url);
        ASSERT_TRUE(bundle);
        EXPECT_EQ(bundle->RefCount(), 1);
        // With true the disposal happens within the call; no frame runs before the checks below.
        loader->Release(true);
        EXPECT_TRUE(loader->IsDisposed());
        EXPECT_EQ(bundle->RefCount(), 0);
        // For the prefab freed is false, so the Ref must still be set even though the bundle's
        // count is already 0.
        EXPECT_EQ(static_cast<bool>(asset), !c.freed);
        Restart();
    }
}

TEST_P(AssetLoaderTest, MissingAssetOrBundleFailsAndHoldsNoBundle) {
    for (LoaderMode mode : kModes) {
        SCOPED_TRACE(static_cast<int>(mode));
        // Cleared for each mode, since the counts of 1 below would otherwise include the lines of
        // the pass before.
        _console.Clear();
        auto missing = Run<AssetLoader>("ui/icons/hero/none.png", Texture2D::StaticType(), mode);
        EXPECT_TRUE(missing->IsError());
        // One line that names what was asked for, where, and as what.
        EXPECT_EQ(1, _console.Count("cannot load asset ui/icons/hero/none.png as Texture2D from "
                                    "bundle " +
                                    std::string(kHeroBundle) + ": the bundle has no such asset"));
        EXPECT_EQ(missing->ResultObject(), nullptr);
        EXPECT_TRUE(missing->IsDisposed());
        // The bundle loaded, and the failed loader gave its reference back.
        EXPECT_EQ(CachedBundle(kHeroBundle)->RefCount(), 0);

        // A name the bundle has, asked for as a type it does not read as.
        auto wrongType = Run<AssetLoader>(kHero, engine::AudioClip::StaticType(), mode);
        EXPECT_TRUE(wrongType->IsError());
        EXPECT_EQ(1,
                  _console.Count(std::string("cannot load asset ") + kHero +
                                 " as AudioClip from bundle " + kHeroBundle +
                                 ": the bundle's asset of that name does not read as that type"));

        auto noBundle = Run<AssetLoader>("nowhere/x.png", Texture2D::StaticType(), mode);
        EXPECT_TRUE(noBundle->IsError());
        EXPECT_EQ(1, _console.Count("cannot load asset nowhere/x.png as Texture2D from bundle "
                                    "nowhere/x.png.bytes: the bundle did not load"));
        EXPECT_FALSE(noBundle->GetDependency()->IsSuccess);
        // The next request tries again with a new loader.
        auto again = AssetLoader::Loader("nowhere/x.png", Texture2D::StaticType(), mode);
        EXPECT_NE(again, noBundle);
        // This loader was never started; it is only given back.
        again->Release();
        Restart();
    }
}

// The path only selects the bundle: asking with the path of hero_01 also returns hero_02, because
// the result holds each asset of the type in that bundle.
TEST_P(AssetLoaderTest, AssetsLoaderGivesATypedArrayInBundleOrder) {
    for (LoaderMode mode : kModes) {
        SCOPED_TRACE(static_cast<int>(mode));
        auto textures = Run<AssetsLoader>(kHero, Texture2D::StaticType(), mode);
        ASSERT_TRUE(textures->IsSuccess());
        AssetArray* array = textures->Array();
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->ElementType(), &Texture2D::StaticType());
        auto typed = array->As<Texture2D>();
        // An ASSERT, because the two lines after it index the array.
        ASSERT_EQ(typed.size(), 2u);
        EXPECT_EQ(typed[0]->Name(), "hero_01");
        EXPECT_EQ(typed[1]->Name(), "hero_02");

        // No match is a success with an empty array here, whereas AssetLoader reports an error
        // when its one asset is missing.
        auto clips = Run<AssetsLoader>(kHero, engine::AudioClip::StaticType(), mode);
        ASSERT_TRUE(clips->IsSuccess());
        ASSERT_NE(clips->Array(), nullptr);
        EXPECT_EQ(clips->Array()->Length(), 0u);
        EXPECT_EQ(CachedBundle(kHeroBundle)->RefCount(), 2);

        engine::Ref<Texture2D> first(typed[0]);
        textures->Release(true);
        EXPECT_FALSE(first);
        // The clips loader still holds its reference, so the count goes from 2 to 1 and the bundle
        // stays in use.
        EXPECT_EQ(CachedBundle(kHeroBundle)->RefCount(), 1);
        Restart();
    }
}

INSTANTIATE_TEST_SUITE_P(Packages, AssetLoaderTest, testing::Values(PackageKind::Zip), KindName);

}  // namespace
}  // namespace orv::test
