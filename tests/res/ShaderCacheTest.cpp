/*
 * Packs shader bundles from source files and checks that the shader cache fills itself from them,
 * answers by shader name and falls back to the built-in shaders on a miss. The cache is static
 * state, so the fixture empties it before and after each test. The package is packed and booted
 * first, because Initialize loads from it, and a reset of the resource module empties the cache
 * again.
 */
#include <gtest/gtest.h>

#include "core/app/Managers.h"
#include "engine/assets/Shader.h"
#include "engine/package/Package.h"
#include "engine/render/BuiltinShaders.h"
#include "res/ResManager.h"
#include "res/lifetime/ShaderCache.h"
#include "tests/res/BundleTestFixture.h"

namespace orv::test {
namespace {

// The queue number is what tells two shaders of the same name apart: Game/Shared has 2100 in one
// bundle and 3100 in the other.
std::string ShaderJson(const std::string& name, int queue) {
    return R"({"name": ")" + name +
           R"(", "program": "Unlit/Transparent Colored", "renderQueue": )" + std::to_string(queue) +
           "}";
}

// A game whose shader bundles are "Common" and "UIShader" (EffectShader and
// HeroShader are missing); "Game/Shared" is in both.
class ShaderCacheTest : public BundleFixture {
protected:
    void SetUp() override {
        const std::string config = R"({"ab_dirs": ["shaders"]})";
        _src.Write("package.json", R"({"identifier": "com.orv.shaders", "version": "1.0.0"})");
        _src.Write("config.json", config);
        _src.Write("HotRes/shaders/Common/shared.shader", ShaderJson("Game/Shared", 2100));
        _src.Write("HotRes/shaders/Common/water.shader", ShaderJson("Game/Water", 2200));
        _src.Write("HotRes/shaders/UIShader/shared.shader", ShaderJson("Game/Shared", 3100));
        _src.Write("HotRes/shaders/UIShader/notes.txt", "not a shader");
        ASSERT_NO_FATAL_FAILURE(PackAndBoot(_src, {}, config));
        ShaderCache::Clear();
    }
    void TearDown() override {
        ShaderCache::Clear();
        engine::Package::ClearCache();
    }

    TempDir _src;
};

TEST_P(ShaderCacheTest, LoadsTheShaderBundlesAndKeepsThemLoaded) {
    ShaderCache::Initialize();
    // Three shader files give two entries, as Game/Shared is in both bundles; the text file adds
    // none, and the two missing bundles do not stop the rest.
    EXPECT_EQ(2u, ShaderCache::Count());
    engine::Shader* water = ShaderCache::LoadShader("Game/Water");
    ASSERT_NE(nullptr, water);
    EXPECT_EQ(2200, water->RenderQueue());
    ASSERT_NE(nullptr, ShaderCache::LoadShader("Game/Shared"));
    EXPECT_EQ(3100, ShaderCache::LoadShader("Game/Shared")->RenderQueue())
        << "the later bundle's shader of a name wins";
    auto common = Cached("shaders/common.bytes");
    ASSERT_TRUE(common);
    EXPECT_EQ(1, common->RefCount()) << "the cache keeps its bundles";

    // The reset clears it; the next run fills it again, with the loaders
    // the reset released loaded afresh.
    _module->Reset();
    EXPECT_EQ(0u, ShaderCache::Count());
    _module->Run();
    ShaderCache::RunSlot().Run();
    EXPECT_EQ(2u, ShaderCache::Count());
    ResManager::PreloadShaders();
    // Preloading over a filled cache adds no duplicates.
    EXPECT_EQ(2u, ShaderCache::Count());
    EXPECT_EQ(Managers::Get(ManagerSlot::ShaderCache), &ShaderCache::RunSlot());
}

TEST_P(ShaderCacheTest, AMissFallsBackToTheBuiltInShaderAndAnUnknownNameWarnsOnce) {
    ShaderCache::Initialize();
    // The pointers are equal, so the built-in shader itself is handed out and not a copy.
    EXPECT_EQ(engine::BuiltinShader("Sprites/Default"), ShaderCache::LoadShader("Sprites/Default"));
    EXPECT_EQ(nullptr, ShaderCache::LoadShader("Game/Nowhere"));
    EXPECT_EQ(nullptr, ShaderCache::LoadShader("Game/Nowhere"));
    EXPECT_EQ(1, _console.Count("Shader not found: Game/Nowhere"));
}

INSTANTIATE_TEST_SUITE_P(Packages, ShaderCacheTest, testing::Values(PackageKind::Directory),
                         KindName);

}  // namespace
}  // namespace orv::test
