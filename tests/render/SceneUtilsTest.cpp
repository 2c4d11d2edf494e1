/*
 * Exercises the scene helpers, mesh levels and vegetation component against a live engine::Player,
 * whose Frame call is what carries queued work forward. Loads and unloads are requested by name
 * and checked after the next frame, because SceneUtils keeps them pending in static state until
 * then. That state, the quality settings and the loaded bundles outlive a test, so the fixture
 * clears them on both sides. The plain tests at the end build their own player and objects, and
 * they check component behaviour through public fields and renderer state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/SceneObjectTemplate.h"
#include "engine/assets/Shader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Player.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "render/scene/MeshLod.h"
#include "render/scene/SceneAssets.h"
#include "render/scene/SceneUtils.h"
#include "render/scene/VegetationSettings.h"

namespace orv::render {
namespace {

using engine::LoadSceneMode;
using engine::QualitySettings;
using engine::Scene;
using engine::SceneObject;

// Offers two tiny scenes, "town" and "field", from a bundle built in memory, so loads by name work
// without files on disk.
class SceneUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneUtils::Reset();
        // A starting slice of 2 differs from the 8 that a running load sets, so both raising and
        // restoring it are visible.
        QualitySettings::asyncUploadTimeSlice = 2;
        engine::BundleWriter writer;
        writer.Add("town", "SceneAsset", std::string_view(R"({"roots": [{"name": "House"}]})"));
        writer.Add("field", "SceneAsset", std::string_view(R"({"roots": [{"name": "Tree"}]})"));
        engine::AssetBundle::LoadFromMemory(writer.Build(), "scenes/maps.bytes");
    }
    void TearDown() override {
        SceneUtils::Reset();
        engine::AssetBundle::UnloadAllAssetBundles(true);
        QualitySettings::Reset();
    }

    // As a fixture member the player exists before SetUp runs and lasts until after TearDown, so
    // scenes can be created and cleared in both.
    engine::Player player;
};

// Starts a second load while the first is still pending, then covers a load that never starts and
// one that fails midway.
TEST_F(SceneUtilsTest, OverlappingLoadsRestoreTheUploadTimeSliceOnceBothHaveLoaded) {
    std::vector<std::string> loaded;
    auto record = [&](Scene* scene, LoadSceneMode) { loaded.push_back(scene->Name()); };
    ASSERT_NE(nullptr, SceneUtils::LoadScene("town", LoadSceneMode::Additive, record));
    EXPECT_EQ(8, QualitySettings::asyncUploadTimeSlice);
    ASSERT_NE(nullptr, SceneUtils::LoadScene("field", LoadSceneMode::Additive, record));
    // The backup must still be the 2 saved by the first load. If the second load saved again it
    // would store the raised 8, and the restore would then leave the slice at 8.
    EXPECT_EQ(2, SceneUtils::asyncUploadTimeSliceBackup);
    EXPECT_EQ(2, SceneUtils::PendingLoads());

    // One frame finishes both loads, and the callbacks arrive in the order of the requests.
    player.Frame(0.02f);
    EXPECT_EQ((std::vector<std::string>{"town", "field"}), loaded);
    EXPECT_EQ(2, QualitySettings::asyncUploadTimeSlice);
    EXPECT_EQ(0, SceneUtils::PendingLoads());
    // Three scenes: the one the player starts with, plus the two additive ones.
    EXPECT_EQ(3, SceneUtils::GetSceneCount());
    EXPECT_TRUE(SceneUtils::HasLoadedScene("field"));

    // A load that cannot start leaves the slice alone; the callback stays set.
    EXPECT_EQ(nullptr, SceneUtils::LoadScene("nowhere", LoadSceneMode::Additive, record));
    EXPECT_EQ(2, QualitySettings::asyncUploadTimeSlice);
    // One that starts but fails (its bundle is gone) still restores it.
    ASSERT_NE(nullptr, SceneUtils::LoadScene("town", LoadSceneMode::Additive, record));
    // Pulling the bundle between the request and the frame makes a load that was accepted fail
    // while pending.
    engine::AssetBundle::UnloadAllAssetBundles(false);
    player.Frame(0.02f);
    EXPECT_EQ(2, QualitySettings::asyncUploadTimeSlice);
    // A failed load has to leave the pending count as well, or it would stay at 1 with nothing
    // left to bring it down.
    EXPECT_EQ(0, SceneUtils::PendingLoads());
}

// Follows one object through a move by scene name and the unloading of that scene, then checks
// what Reset drops and what it lets finish.
TEST_F(SceneUtilsTest, UnloadMoveAndResetWorkByName) {
    std::vector<std::string> unloaded;
    SceneUtils::LoadScene("town", LoadSceneMode::Additive, nullptr);
    player.Frame(0.02f);
    Scene* town = SceneUtils::GetSceneByName("town");
    ASSERT_NE(nullptr, town);
    // Index 0 is the scene the player started with, so the first additive load lands at index 1.
    EXPECT_EQ(town, SceneUtils::GetSceneAt(1));

    SceneObject* cart = SceneObject::Create("Cart");
    // An unknown scene name must leave the object where it is.
    SceneUtils::MoveSceneObjectToScene(cart, std::string("nowhere"));
    EXPECT_NE(town, cart->GetScene());
    SceneUtils::MoveSceneObjectToScene(cart, std::string("town"));
    EXPECT_EQ(town, cart->GetScene());

    // The raw pointer can't be inspected once the object is destroyed, while the Ref then tests
    // false. It is taken before the unload for that reason.
    engine::Ref<SceneObject> cartRef = cart;
    SceneUtils::UnloadScene("town", [&](Scene* scene) { unloaded.push_back(scene->Name()); });
    player.Frame(0.02f);
    EXPECT_EQ(std::vector<std::string>{"town"}, unloaded);
    // The cart had been moved into "town", so it is destroyed along with that scene.
    EXPECT_FALSE(cartRef);
    EXPECT_FALSE(SceneUtils::HasLoadedScene("town"));

    // After Reset nothing is called back.
    SceneUtils::Reset();
    // A second scene is created and made active first, so one remains when "Main" is unloaded.
    Scene* created = SceneUtils::CreateScene("Spare");
    ASSERT_NE(nullptr, created);
    EXPECT_TRUE(SceneUtils::SetActiveScene(created));
    SceneUtils::UnloadScene("Main", nullptr);
    // Reset comes while the unload of "Main" is still pending. The callback list keeps its single
    // "town" entry, yet the unload itself completes: "Main" and "Spare" make two scenes, and one
    // is left after the frame.
    SceneUtils::Reset();
    player.Frame(0.02f);
    EXPECT_EQ(1u, unloaded.size());
    EXPECT_EQ(1, SceneUtils::GetSceneCount());
}

// No frame runs in this test, so the switches and the physics queries have to take effect
// immediately on freshly added components.
TEST_F(SceneUtilsTest, ShadowSwitchesProbesAndPhysicsQueries) {
    SceneUtils::SetGlobalShadowColor(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(engine::Color(0.1f, 0.2f, 0.3f, 0.4f),
              engine::Shader::GetGlobalColor("_ShadowColor"));

    SceneObject* hero = SceneObject::Create("Hero");
    SceneObject* body = SceneObject::Create("Body");
    body->GetTransform()->SetParent(hero->GetTransform());
    // The skinned renderer sits on a child and the plain one on the object passed in. The switch
    // must reach down to the first and leave the second at BlendProbes.
    auto* skin = body->AddComponent<engine::SkinnedMeshRenderer>();
    auto* plain = hero->AddComponent<engine::MeshRenderer>();
    SceneUtils::SetLightProbeEnable(hero, false);
    EXPECT_EQ(engine::LightProbeUsage::Off, skin->lightProbeUsage);
    EXPECT_EQ(engine::LightProbeUsage::BlendProbes, plain->lightProbeUsage);
    SceneUtils::SetLightProbeEnable(hero, true);
    EXPECT_EQ(engine::LightProbeUsage::BlendProbes, skin->lightProbeUsage);

    SceneObject* crate = SceneObject::Create("Crate");
    crate->GetTransform()->SetPosition({0, 0, 5});
    crate->AddComponent<engine::BoxCollider>();
    // The crate is 5 units along +z, so the forward ray meets it and the upward ray from the same
    // origin passes it by.
    EXPECT_EQ(crate, SceneUtils::RayCastIn3D(engine::Ray({0, 0, 0}, {0, 0, 1})));
    EXPECT_EQ(nullptr, SceneUtils::RayCastIn3D(engine::Ray({0, 0, 0}, {0, 1, 0})));

    SceneObject* coin = SceneObject::Create("Coin");
    coin->SetLayer(8);
    coin->AddComponent<engine::CircleCollider2D>();
    // The coin's centre is 0.8 away, outside the 0.5 radius. The query hits because the circle
    // reaches in to x = 0.3 and overlaps the coin's own extent.
    EXPECT_NE(nullptr, SceneUtils::OverlapCircle({0.8f, 0}, 0.5f));
    EXPECT_EQ(1u, SceneUtils::OverlapCircleAll({0, 0}, 1).size());
    // The mask holds bit 9 only, while the coin is on layer 8, so the same circle that found it
    // above now finds nothing.
    EXPECT_TRUE(SceneUtils::OverlapCircleAll({0, 0}, 1, 1 << 9).empty());
}

// Builds components from template text and checks that numbers, vectors, enumeration values and
// bundle references arrive in their fields.
TEST(SceneTemplateFields, TemplatesAuthorLightmapsProbesAndMeshLevels) {
    engine::Player player;
    RegisterSceneAssets();
    engine::MeshRenderer::StaticType();  // known by name once used, as bindings do
    engine::BundleWriter writer;
    // One vertex per mesh is enough, since the test compares which mesh is shown and not its
    // shape.
    for (const char* name : {"lod0", "lod1"}) {
        writer.Add(name, "Mesh", std::string_view(R"({"vertices": [0, 0, 0]})"));
    }
    engine::AssetBundle* bundle =
        engine::AssetBundle::LoadFromMemory(writer.Build(), "heroes.bytes");
    std::string error;
    auto root = engine::SceneObjectTemplate::Build(R"({"name": "Hero", "components": [
        {"type": "MeshRenderer", "fields": {"lightmapIndex": 2,
            "lightmapScaleOffset": [0.5, 0.25, 0.125, 0], "lightProbeUsage": 0}},
        {"type": "SkinnedMeshRenderer"},
        {"type": "MeshLod", "fields": {"lodList": [{"bundle": "heroes.bytes", "asset": "lod0"},
                                                   {"bundle": "heroes.bytes", "asset": "lod1"}]}}]})",
                                                   error);
    ASSERT_TRUE(root) << error;
    auto* renderer = root->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(2, renderer->lightmapIndex);
    EXPECT_EQ(engine::Vector4(0.5f, 0.25f, 0.125f, 0), renderer->lightmapScaleOffset);
    EXPECT_EQ(engine::LightProbeUsage::Off, renderer->lightProbeUsage);
    auto* lod = root->GetComponent<MeshLod>();
    ASSERT_EQ(2u, lod->lodList.size());
    lod->SetMesh(1);
    // Pointer equality shows that the template's reference and a direct load from the bundle yield
    // the same mesh object. Level 1 is the second list entry, "lod1".
    EXPECT_EQ(bundle->LoadAsset<engine::Mesh>("lod1"),
              root->GetComponent<engine::SkinnedMeshRenderer>()->sharedMesh());

    // A usage the enumeration has no value for is refused with an error line.
    auto odd = engine::SceneObjectTemplate::Build(R"({"name": "Odd", "components": [
        {"type": "MeshRenderer", "fields": {"lightProbeUsage": 3}}]})",
                                                  error);
    // The refused value does not fail the build: the object still comes out, with the field at its
    // BlendProbes default.
    ASSERT_TRUE(odd) << error;
    EXPECT_EQ(engine::LightProbeUsage::BlendProbes,
              odd->GetComponent<engine::MeshRenderer>()->lightProbeUsage);
    engine::AssetBundle::UnloadAllAssetBundles(true);
}

// Steps through the levels automatically and by index, including an empty list, an absent renderer
// and indices outside the list.
TEST(MeshLod, CyclesThroughItsLevelsAndIgnoresWhatItCannotShow) {
    engine::Player player;
    std::vector<std::shared_ptr<engine::Mesh>> meshes;
    auto* lod = SceneObject::Create("Hero")->AddComponent<MeshLod>();
    lod->SetMeshAuto();  // an empty list does nothing
    EXPECT_EQ(0, lod->mIndex);
    for (int i = 0; i < 3; ++i) {
        meshes.push_back(std::make_shared<engine::Mesh>());
        lod->lodList.emplace_back(meshes.back());
    }
    lod->SetMesh(1);  // no skinned renderer yet
    EXPECT_EQ(0, lod->mIndex);
    auto* skin = lod->GetSceneObject()->AddComponent<engine::SkinnedMeshRenderer>();
    std::vector<int> shown;
    // Each call moves one level on from the current index and wraps at the end: from 0 to 1, 2,
    // back to 0, then 1.
    for (int i = 0; i < 4; ++i) {
        lod->SetMeshAuto();
        shown.push_back(lod->mIndex);
        EXPECT_EQ(meshes[static_cast<std::size_t>(lod->mIndex)].get(), skin->sharedMesh());
    }
    EXPECT_EQ((std::vector<int>{1, 2, 0, 1}), shown);
    // With three levels the valid indices are 0 to 2. Both 3 and -1 are ignored, so the index
    // stays at the 1 the loop ended on.
    lod->SetMesh(3);
    lod->SetMesh(-1);
    EXPECT_EQ(1, lod->mIndex);
}

// Counts property block writes over pairs of frames: the first frame of a pair sees a new position
// and writes, the second sees the same one and must not.
TEST(VegetationSettings, WritesThePivotOnlyInFramesWhereItMoved) {
    engine::Player player;
    SceneObject* grass = SceneObject::Create("Grass");
    auto* renderer = grass->AddComponent<engine::MeshRenderer>();
    grass->GetTransform()->SetPosition({1, 2, 3});
    auto* vegetation = grass->AddComponent<VegetationSettings>();
    player.Frame(0.02f);
    player.Frame(0.02f);
    EXPECT_EQ(1, vegetation->BlockWrites());
    engine::MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block);
    EXPECT_EQ(engine::Vector4(1, 2, 3, 1), block.GetVector("_Pivot"));

    // Only x changes, from 1 to 4, which must be enough to trigger the second write.
    grass->GetTransform()->SetPosition({4, 2, 3});
    player.Frame(0.02f);
    player.Frame(0.02f);
    EXPECT_EQ(2, vegetation->BlockWrites());
    renderer->GetPropertyBlock(block);
    EXPECT_EQ(engine::Vector4(4, 2, 3, 1), block.GetVector("_Pivot"));
}

}  // namespace
}  // namespace orv::render
