/*
 * Packs a tiny game holding one skeleton in JSON form and checks both outcomes: a good skeleton is
 * read back from its bundle in binary form, and a faulty one makes Pack fail with its file and
 * slot named. The fixture writes the two files around it; each test adds its skeleton under HotRes
 * before packing.
 */
#include <gtest/gtest.h>

#include "apps/orv/pack/Pack.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/TextAsset.h"
#include "engine/package/Package.h"
#include "skeleton/SkeletonBinary.h"
#include "tests/support/TempDir.h"

namespace orv {
namespace {

class PackSkeletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        src.Write("package.json", R"({"identifier": "com.orv.skel", "version": "1.0.0"})");
        src.Write("Lua/main.lua", "");
    }
    void TearDown() override {
        // Loaded bundles and the package cache are static, so they outlive a test and are emptied
        // here, before the fixture's directories are destroyed.
        engine::AssetBundle::UnloadAllAssetBundles(true);
        engine::Package::ClearCache();
    }

    test::TempDir src;
    test::TempDir work;
};

TEST_F(PackSkeletonTest, SkeletonSourceShipsAsItsBinaryForm) {
    src.Write("HotRes/fx/wave.skel.json", R"({"bones": [{"name": "root", "x": 3}],
        "animations": {"idle": {"bones": {"root": {"rotate": [{"time": 0.5, "angle": 10}]}}}}})");
    PackOptions options;
    options.format = PackageFormat::Directory;
    PackSummary summary;
    std::string error;
    const std::string out = (work / "game").string();
    ASSERT_TRUE(Pack(src.Str(), out, options, summary, error)) << error;
    // The source's .json ending gives way to .bytes, while the asset inside is named just wave.
    engine::Ref<engine::AssetBundle> bundle = engine::AssetBundle::LoadFromFile(
        "jar:file://" + out + "!/assets/Bundles/Android/fx/wave.skel.bytes");
    ASSERT_TRUE(bundle);
    auto* text = bundle->LoadAsset<engine::TextAsset>("wave");
    ASSERT_NE(text, nullptr);
    const auto data = skeleton::ReadSkeletonBinary(text->Text(), error);
    ASSERT_NE(data, nullptr) << error;
    EXPECT_FLOAT_EQ(data->FindBone("root")->x, 3.0f);
    // The animation's single key is at 0.5 s, which is thus its whole duration.
    EXPECT_FLOAT_EQ(data->FindAnimation("idle")->duration, 0.5f);
}

TEST_F(PackSkeletonTest, AMistakeInASkeletonStopsThePack) {
    src.Write("HotRes/fx/bad.skel.json", R"({"slots": [{"name": "s", "bone": "missing"}]})");
    PackSummary summary;
    std::string error;
    EXPECT_FALSE(Pack(src.Str(), (work / "game").string(), {}, summary, error));
    EXPECT_NE(error.find("fx/bad.skel.json: skeleton JSON: slot \"s\": no bone \"missing\""),
              std::string::npos)
        << error;
}

}  // namespace
}  // namespace orv
