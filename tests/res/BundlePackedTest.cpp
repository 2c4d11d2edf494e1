// Bundles packed by the authoring tool, loaded through the loaders from the
// package it wrote.

#include <gtest/gtest.h>

#include "apps/orv/pack/Pack.h"
#include "engine/assets/Texture2D.h"
#include "engine/package/Package.h"
#include "tests/res/BundleTestFixture.h"

namespace orv::test {
namespace {

using Strings = std::vector<std::string>;

// Unlike tests that build bundle bytes by hand, this one writes a source tree, packs it and boots
// the result, so the packer and the loaders must agree on urls, asset names and dependencies.
class BundlePackedTest : public BundleFixture {
protected:
    void SetUp() override {
        // Files below ui are bundled by folder, so Hero_01.png and notes.txt both end up in
        // ui/icons/hero.bytes.
        const std::string config = R"({"ab_dirs": ["ui"]})";
        _src.Write("package.json", R"({"identifier": "com.orv.sample", "version": "1.0.0"})");
        _src.Write("config.json", config);
        _src.Write("HotRes/ui/icons/hero/Hero_01.png", TinyPng());
        _src.Write("HotRes/ui/icons/hero/notes.txt", "hero notes");
        // The material names its texture by bundle and lower-case asset name; this link is what
        // makes the icons bundle its dependency.
        _src.Write("HotRes/mat/hero.mat",
                   R"({"shader": "UI/Default", "textures": {"_MainTex":
                       {"bundle": "ui/icons/hero.bytes", "asset": "hero_01"}}})");
        // The wrapper stops SetUp when packing fails; a fatal failure inside a helper would
        // otherwise only leave that helper.
        ASSERT_NO_FATAL_FAILURE(PackAndBoot(_src, PackOptions{}, config));
    }
    void TearDown() override { engine::Package::ClearCache(); }

    TempDir _src;
};

TEST_P(BundlePackedTest, PackedBundlesLoadWithTheirDependencies) {
    const std::string material = ResModule::GetABUrl("mat/hero.mat", false);
    const std::string icons = ResModule::GetABUrl("ui/icons/hero/Hero_01.png", false);
    EXPECT_EQ(icons, "ui/icons/hero.bytes");
    EXPECT_EQ(ResModule::GetAllABUrl("mat/hero.mat", false), (Strings{material, icons}));

    for (LoaderMode mode : {LoaderMode::Sync, LoaderMode::Async}) {
        SCOPED_TRACE(static_cast<int>(mode));
        auto loader = Load(material, mode);
        ASSERT_TRUE(FramesUntil([&] { return loader->IsCompleted(); }));
        ASSERT_TRUE(loader->IsSuccess());
        ASSERT_EQ(loader->Dependencies().size(), 1u);
        EXPECT_TRUE(loader->Dependencies()[0].IsSuccess);
        // The icons bundle was never requested here; it is cached only because the material's load
        // pulled it in, hence the count of 1.
        auto iconsLoader = Cached(icons);
        ASSERT_TRUE(iconsLoader);
        EXPECT_EQ(iconsLoader->RefCount(), 1);
        auto* bundle = engine::Cast<engine::AssetBundle>(iconsLoader->ResultObject());
        EXPECT_NE(bundle->LoadAsset<engine::Texture2D>(
                      ResModule::GetResName("ui/icons/hero/Hero_01.png")),
                  nullptr);
        EXPECT_EQ(Text(*iconsLoader, ResModule::GetResName("ui/icons/hero/notes.txt")),
                  "hero notes");
        loader->Release(true);
        EXPECT_EQ(iconsLoader->RefCount(), 0);
        // The icons loader is still parked at 0. Clearing it makes the asynchronous pass load both
        // bundles anew, and the manifest is then needed again to find the dependency.
        AbstractLoader::ReleaseAll();
        ASSERT_TRUE(AssetBundleLoader::ReloadManifest());
    }
}

INSTANTIATE_TEST_SUITE_P(Packages, BundlePackedTest,
                         testing::Values(PackageKind::Zip, PackageKind::Directory), KindName);

}  // namespace
}  // namespace orv::test
