// Scene lighting data bound by path, and scenes loaded from a bundle that
// the resource system loaded, packed from source files by the authoring
// tool's code.

#include <gtest/gtest.h>

#include "engine/RenderSettings.h"
#include "engine/render/LightmapSettings.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "render/scene/LightmapBehaviour.h"
#include "render/scene/SceneData.h"
#include "res/cache/ResCache.h"
#include "res/lifetime/CacheNoClear.h"
#include "tests/res/cache/ResCacheFixture.h"

namespace orv::test {
namespace {

using engine::MeshRenderer;
using engine::SceneObject;

// Checks that lighting data bound by path reaches the render settings, the lightmaps and the mesh
// renderers, and that a scene inside a bundle can be loaded and unloaded without keeping the
// bundle open. SetUp writes source files, packs them and boots from the package, and the tests
// then go through ResCache or SceneManager. RenderSettings and LightmapSettings are global state,
// so they are reset before and after each test. Piece builds the object to be lit, and EndFrame
// runs the frame that finishes pending destruction and scene operations.
class ResCacheSceneTest : public BundleFixture {
protected:
    static constexpr const char* kPiece = "scenes/b01/piece.scenedata";

    // All sources must be written before PackAndBoot, which packs them. The lightmap image sits in
    // a different directory from the scene data, so the two end up in separate bundles.
    void SetUp() override {
        const std::string config = R"({"ab_dirs": ["scenes"]})";
        // An unfinished reference: the asset name and the closing quote and braces are added where
        // the scene file is written.
        const std::string lm = R"({"bundle": "scenes/b01.bytes", "asset": ")";
        _src.Write("package.json", R"({"identifier": "com.orv.scenes", "version": "1.0.0"})");
        _src.Write("config.json", config);
        _src.Write("HotRes/scenes/maps/lm0.png", TinyPng());
        // Only renderer 1 has a reference here, so renderer 0 serves as the control that must stay
        // unlit.
        _src.Write("HotRes/scenes/b01/piece.scenedata",
                   R"({"Fog": true, "FogEndDistance": 40, "AmbientLight": [0.5, 0.5, 0.5, 1],)"
                   R"( "LightmapColors": [{"bundle": "scenes/maps.bytes", "asset": "lm0"}],)"
                   R"( "RendererRefs": [{"RendererIndex": 1, "LightmapIndex": 0,)"
                   R"( "LightmapOffsetScale": [0.5, 0.5, 0.25, 0]}]})");
        // The fog distance of 90 differs from the 40 in the scene data, so a check can tell which
        // of the two was applied. The lightmap names an asset that is not packed.
        _src.Write("HotRes/scenes/b01/Battle01.scene",
                   R"({"roots": [{"name": "Arena", "children": [{"name": "Gate"}]}],)"
                   R"( "lighting": {"fog": true, "fogEndDistance": 90,)"
                   R"( "lightmaps": [{"color": )" +
                       lm + R"(nothing"}}]}})");
        // A fatal failure inside the helper returns only from the helper. This wrapper ends SetUp
        // as well.
        ASSERT_NO_FATAL_FAILURE(PackAndBoot(_src, PackOptions{}, config));
        engine::RenderSettings::Reset();
        engine::LightmapSettings::Reset();
    }
    void TearDown() override {
        engine::RenderSettings::Reset();
        engine::LightmapSettings::Reset();
    }

    // A lit object with two mesh renderers under it.
    SceneObject* Piece() {
        SceneObject* root = SceneObject::Create("Piece");
        // The order of creation matters: "a" becomes renderer 0 and "b" renderer 1, which is what
        // RendererIndex in the packed data refers to.
        for (const char* name : {"a", "b"}) {
            SceneObject* child = SceneObject::Create(name);
            child->GetTransform()->SetParent(root->GetTransform());
            renderers.push_back(child->AddComponent<MeshRenderer>());
        }
        return root;
    }

    void EndFrame() { _player.Frame(1.0f / 30.0f); }

    TempDir _src;
    // Filled by Piece in index order. The pointers do not own the components and must not be used
    // once the piece has been destroyed.
    std::vector<MeshRenderer*> renderers;
};

TEST_P(ResCacheSceneTest, SceneDataByPathLightsTheObjectAndItsLoaderLivesWithIt) {
    SceneObject* piece = Piece();
    ResCache::SetSceneData(piece, kPiece);
    auto loader =
        AbstractLoader::GetCacheLoader<AssetLoader>(kPiece, render::SceneData::StaticType());
    ASSERT_TRUE(loader);
    EXPECT_EQ(1, loader->RefCount());
    EXPECT_EQ(1u, piece->GetComponent<CacheNoClear>()->Count());
    ASSERT_NE(nullptr, piece->GetComponent<render::LightmapBehaviour>());
    EXPECT_TRUE(engine::RenderSettings::fog);
    EXPECT_FLOAT_EQ(40.0f, engine::RenderSettings::fogEndDistance);
    // The lightmap sits in another bundle, which the pack made a dependency.
    ASSERT_EQ(1u, engine::LightmapSettings::lightmaps.size());
    EXPECT_TRUE(engine::LightmapSettings::lightmaps[0].lightmapColor);
    // -1 means no lightmap.
    EXPECT_EQ(-1, renderers[0]->lightmapIndex);
    EXPECT_EQ(0, renderers[1]->lightmapIndex);
    EXPECT_EQ(engine::Vector4(0.5f, 0.5f, 0.25f, 0), renderers[1]->lightmapScaleOffset);

    // A renderer placed later takes reference 0's lightmap.
    auto* later = SceneObject::Create("later")->AddComponent<MeshRenderer>();
    // The 0 is a position in RendererRefs, not a renderer index. That entry belongs to renderer 1,
    // and its lightmap index 0 is what the later renderer receives.
    ResCache::SetSingleSceneData(piece, 0, later);
    EXPECT_EQ(0, later->lightmapIndex);
    // An object without lighting data and a null renderer are both ignored, so renderer 0 keeps
    // its -1.
    ResCache::SetSingleSceneData(SceneObject::Create("unlit"), 0, renderers[0]);
    ResCache::SetSingleSceneData(piece, 0, nullptr);
    EXPECT_EQ(-1, renderers[0]->lightmapIndex);

    engine::Object::Destroy(piece);
    EndFrame();
    EXPECT_EQ(0, loader->RefCount());
}

// Unlike SetSceneData, LoadSceneData leaves the renderers unassigned. Fog and lightmaps are set,
// and the behaviour has gathered both renderers, but renderer 1 stays at -1 despite its reference
// in the data.
TEST_P(ResCacheSceneTest, LoadSceneDataAppliesTheCommonPartOnlyAndAMissingPathNothing) {
    SceneObject* piece = Piece();
    ResCache::LoadSceneData(piece, kPiece);
    EXPECT_TRUE(engine::RenderSettings::fog);
    EXPECT_EQ(1u, engine::LightmapSettings::lightmaps.size());
    EXPECT_EQ(-1, renderers[1]->lightmapIndex);
    EXPECT_EQ(2u, piece->GetComponent<render::LightmapBehaviour>()->MeshRenderers.size());

    SceneObject* other = SceneObject::Create("other");
    ResCache::SetSceneData(other, "scenes/b01/missing.scenedata");
    // A failed load must leave the object as it was, with neither the lighting component nor the
    // one that holds references.
    EXPECT_EQ(nullptr, other->GetComponent<render::LightmapBehaviour>());
    EXPECT_EQ(nullptr, other->GetComponent<CacheNoClear>());
}

TEST_P(ResCacheSceneTest, AsyncSceneLoadThenUnloadLeavesNoObjectsAndReleasesTheBundle) {
    // The bundle has to be loaded first, because the scene is then asked for by its bare name.
    auto bundleLoader = Load("scenes/b01.bytes");
    ASSERT_TRUE(bundleLoader->IsSuccess());
    // Additive keeps the scene that is already open, which is the one still counted after the
    // unload.
    auto load = engine::SceneManager::LoadSceneAsync("Battle01", engine::LoadSceneMode::Additive);
    ASSERT_NE(nullptr, load);
    EndFrame();
    ASSERT_TRUE(load->Succeeded());
    // Held as a Ref because it is tested again after the unload, when a plain pointer would
    // dangle.
    engine::Ref<SceneObject> gate = SceneObject::Find("Arena/Gate");
    ASSERT_TRUE(gate);
    // A lightmap naming an asset that is not there stays empty.
    ASSERT_TRUE(engine::SceneManager::SetActiveScene(load->GetScene()));
    ASSERT_EQ(1u, engine::LightmapSettings::lightmaps.size());
    EXPECT_FALSE(engine::LightmapSettings::lightmaps[0].lightmapColor);
    EXPECT_FLOAT_EQ(90.0f, engine::RenderSettings::fogEndDistance);

    // The pack kept the file name's case for the scene's name.
    auto unload = engine::SceneManager::UnloadSceneAsync("Battle01");
    ASSERT_NE(nullptr, unload);
    EndFrame();
    EXPECT_TRUE(unload->Succeeded());
    EXPECT_FALSE(gate);
    EXPECT_EQ(nullptr, SceneObject::Find("Arena"));
    EXPECT_EQ(1, engine::SceneManager::sceneCount());

    // Nothing of the scene holds the bundle: once parked, disposing it
    // closes the file.
    bundleLoader->Release();
    // The single reference taken by Load was the last one, so the scene had added none that
    // outlived it.
    EXPECT_EQ(0, bundleLoader->RefCount());
    bundleLoader->Dispose();
    EXPECT_EQ(0, OpenCount("scenes/b01.bytes"));
}

INSTANTIATE_TEST_SUITE_P(Packages, ResCacheSceneTest, testing::Values(PackageKind::Zip), KindName);

}  // namespace
}  // namespace orv::test
