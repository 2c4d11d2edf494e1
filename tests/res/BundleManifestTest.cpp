/*
 * Checks how the bundle manifest is loaded, kept and replaced, and what the dependency queries
 * make of it. Boot already loads the manifest from the package, so a test that wants a fresh load
 * has to call Reset first; otherwise the completed loader is reused. The queries read whichever
 * manifest is current, and without one a bundle simply counts as having no dependencies.
 */
#include <gtest/gtest.h>

#include "tests/res/BundleTestFixture.h"

namespace orv::test {
namespace {

using Strings = std::vector<std::string>;

class BundleManifestTest : public BundleFixture {
protected:
    // Holds the manifest alone and none of the bundles it names, which is enough for queries that
    // never open a bundle. Each test boots it itself, since one of them needs a package without a
    // manifest.
    PackageBuilder Package() {
        PackageBuilder builder;
        builder.AddResource("Android", ManifestBytes({{"a.bytes", {"b.bytes"}},
                                                      {"b.bytes", {"c.bytes"}},
                                                      {"x.png.bytes", {"shared.bytes"}},
                                                      {"y.png.bytes", {"shared.bytes"}}}));
        return builder;
    }
};

TEST_P(BundleManifestTest, ManifestIsLoadedOncePerRun) {
    Boot(Package());
    auto* manifest = AssetBundleLoader::Manifest();
    ASSERT_NE(manifest, nullptr);
    EXPECT_EQ(OpenCount("Android"), 1);

    EXPECT_TRUE(AssetBundleLoader::LoadManifest(false));
    // A reload within the run finds the completed loader, not the file.
    WriteDataRes("Android", ManifestBytes({{"a.bytes", {}}}));
    EXPECT_TRUE(AssetBundleLoader::ReloadManifest());
    EXPECT_EQ(AssetBundleLoader::Manifest(), manifest);
    EXPECT_EQ(OpenCount("Android"), 1);
    // The old answer: the data copy written above lists no dependencies for a.
    EXPECT_EQ(AssetBundleLoader::GetABDependencies("a.bytes"), Strings{"b.bytes"});

    // The restart's reset empties the pools and unloads the manifest bundle;
    // the next reload reads the data directory's newer copy.
    _module->Reset();
    EXPECT_EQ(OpenCount("Android"), 0);
    EXPECT_EQ(AssetBundleLoader::Manifest(), nullptr);
    EXPECT_TRUE(AssetBundleLoader::ReloadManifest());
    EXPECT_TRUE(AssetBundleLoader::GetABDependencies("a.bytes").empty());
}

TEST_P(BundleManifestTest, DependenciesAndAllBundleUrlsComeFromTheManifest) {
    Boot(Package());
    EXPECT_EQ(AssetBundleLoader::GetABDependencies("a.bytes"), Strings{"b.bytes"});
    // The direct query stops at b; this one follows b on to c.
    EXPECT_EQ(AssetBundleLoader::GetAllABDependencies("a.bytes"), (Strings{"b.bytes", "c.bytes"}));
    EXPECT_TRUE(AssetBundleLoader::GetABDependencies("unknown.bytes").empty());

    // With true the argument is already a bundle url and is kept as it is; with false it is an
    // asset path, so x.png becomes x.png.bytes. The bundle itself comes first, then its
    // dependencies.
    EXPECT_EQ(ResModule::GetAllABUrl("a.bytes", true), (Strings{"a.bytes", "b.bytes", "c.bytes"}));
    // Asset paths map to their bundles; a shared dependency is listed once,
    // where it was first seen.
    EXPECT_EQ(ResModule::GetAllABUrls({"x.png", "y.png", "x.png"}, false),
              (Strings{"x.png.bytes", "shared.bytes", "y.png.bytes"}));

    AssetBundleLoader::Clear();
    EXPECT_EQ(AssetBundleLoader::Manifest(), nullptr);
    // Without a manifest only the bundle's own url is left.
    EXPECT_EQ(ResModule::GetAllABUrl("a.bytes", true), Strings{"a.bytes"});
}

TEST_P(BundleManifestTest, AsynchronousManifestLoadGivesTheManifest) {
    Boot(Package());
    // Drops the manifest that Boot loaded, so the loader below has to open the file itself.
    _module->Reset();
    auto loader = AssetBundleManifestLoader::Loader("Android", LoaderMode::Async);
    loader->Start();
    ASSERT_TRUE(FramesUntil([&] { return loader->IsCompleted(); }));
    ASSERT_NE(loader->Res(), nullptr);
    EXPECT_EQ(loader->Res()->GetDirectDependencies("a.bytes"), Strings{"b.bytes"});
    loader->Release(true);
    EXPECT_EQ(OpenCount("Android"), 0);
}

TEST_P(BundleManifestTest, MissingManifestIsReportedAndLoadsNothing) {
    // No Android resource is added, so there is no manifest to find.
    Boot(PackageBuilder().AddResource("a.bytes", BundleBytes({{"x", "a"}})));
    EXPECT_FALSE(AssetBundleLoader::ReloadManifest());
    EXPECT_TRUE(_console.Contains("[AssetBundleManifestLoader]: [ERROR]res info is null."));
    EXPECT_TRUE(_console.Contains("[AssetBundleLoader]: [ERROR]Load Manifest Failed"));
    EXPECT_EQ(AssetBundleLoader::Manifest(), nullptr);
    // Bundles still load, without dependencies.
    EXPECT_TRUE(Load("a.bytes")->IsSuccess());
}

INSTANTIATE_TEST_SUITE_P(Packages, BundleManifestTest,
                         testing::Values(PackageKind::Zip, PackageKind::Directory), KindName);

}  // namespace
}  // namespace orv::test
