// Effects on a packed game: a soldier model packed from glTF bakes through
// the resource system (the instance and the shared materials from their
// bundles) and a soldier shows its baked meshes; a sprite-sheet animation
// shows the sprites of its atlas object and gives the atlas back.

#include <gtest/gtest.h>

#include "effects/SheetAnimInfo.h"
#include "effects/SheetAnimMesh.h"
#include "effects/Sprite2DAnimator.h"
#include "engine/assets/Material.h"
#include "engine/assets/Sprite.h"
#include "engine/package/Package.h"
#include "engine/render/BlobShadowProjector.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "res/loader/AbstractLoader.h"
#include "res/loader/AssetLoader.h"
#include "tests/res/BundleTestFixture.h"
#include "tests/support/GltfWriter.h"

namespace orv::test {
namespace {

// Each test starts from a small source tree that is written to a temporary folder, packed into
// bundles and booted, so the effects find their models, materials and sprites by path. Loading
// takes some frames: a test asks for something, steps the player until it turns up, and only then
// looks at it. The mesh registry is a single shared instance, so it is emptied after each test,
// together with the package cache.
class PackedEffectsTest : public BundleFixture {
protected:
    void SetUp() override {
        nlohmann::json soldier = SkinnedArm();
        // The clip gets the name of a soldier animation; the bake test reads it back as animation
        // 0 and plays it as MOVING.
        soldier["animations"][0]["name"] = "moving";
        // One bundle per model folder, as the war view's resources are laid
        // out, so models and materials load by extension-less paths.
        const std::string config = R"({"ab_dirs": ["Soldiers", "Materials", "Sprites"]})";
        _src.Write("package.json", R"({"identifier": "com.orv.war", "version": "1.0.0"})");
        _src.Write("config.json", config);
        _src.Write("HotRes/Soldiers/soldier_001/soldier_001.gltf", soldier.dump());
        for (const char* name : {"soldier_mat_0", "soldier_mat_1", "soldier_mat_2"}) {
            _src.Write(std::string("HotRes/Soldiers/soldier_mat/") + name + ".mat",
                       R"({"shader": "Unlit/Texture", "colors": {"_Color": [0, 1, 0, 1]}})");
        }
        _src.Write("HotRes/Materials/Common/BlobShadowAtlas.mat",
                   R"({"shader": "Unlit/Transparent Colored"})");
        // A sprite-sheet atlas object: two sprites of one sheet, one material.
        const auto ref = [](const char* asset) {
            // Builds one reference to another asset: ref("w0") gives {"bundle":
            // "sprites/walk.bytes", "asset": "w0"}. The bundle name is the folder's path in lower
            // case, so the two have to change together.
            return std::string(R"({"bundle": "sprites/walk.bytes", "asset": ")") + asset + "\"}";
        };
        _src.Write("HotRes/Sprites/walk/sheet.png", TinyPng());
        _src.Write("HotRes/Sprites/walk/w0.sprite",
                   R"({"texture": )" + ref("sheet") + R"(, "rect": [0, 0, 1, 1]})");
        _src.Write("HotRes/Sprites/walk/w1.sprite",
                   R"({"texture": )" + ref("sheet") + R"(, "rect": [1, 0, 1, 1]})");
        _src.Write("HotRes/Sprites/walk/walk_mat.mat", R"({"shader": "Sprites/Default"})");
        _src.Write("HotRes/Sprites/walk/Walk.prefab",
                   R"({"name": "Walk", "components": [{"type": "MulSpriteAtlas", "fields": )"
                   R"({"mAtlases": [{"material": )" +
                       ref("walk_mat") + R"(, "mSprites": [)" + ref("w0") + ", " + ref("w1") +
                       "]}]}}]}");
        // A fatal assertion inside a helper leaves only that helper; this wrapper is what stops
        // SetUp when packing or booting fails. The files have to be written before it.
        ASSERT_NO_FATAL_FAILURE(PackAndBoot(_src, {}, config));
    }
    void TearDown() override {
        // The registry goes first because it holds loaders of bundled assets; the package cache is
        // cleared after those are given back.
        SheetAnimInfo::Instance().DestroyAllMeshes();
        engine::Package::ClearCache();
    }

    TempDir _src;
};

TEST_P(PackedEffectsTest, ASoldierBakesItsModelOnceAndShowsItsMeshes) {
    SheetAnimInfo& registry = SheetAnimInfo::Instance();
    registry.CreateMesh(1);
    registry.CreateMesh(1);
    ASSERT_TRUE(FramesUntil([&] { return registry.ContainMesh(1); }));
    const AnimInfo* moving = registry.GetAnimInfo(1, 0);
    ASSERT_NE(nullptr, moving);
    // 30 keys in the second, four samples per key and one more: 30 x 4 + 1 = 121.
    EXPECT_EQ(121, moving->keyframeCount) << "a 1 s clip";
    EXPECT_EQ(nullptr, engine::SceneObject::Find("soldier_001")) << "the posed instance is gone";
    // The last sample has the hip near its end, two units along -z.
    EXPECT_NEAR(-2.0f * 120 / 121, moving->animMesh.back()->vertices[1].z, 1e-3f);

    engine::Material* gray = SheetAnimInfo::GetMaterial(ESheetMeshTexKind::WAR_GRAY, 1);
    ASSERT_NE(nullptr, gray);
    // Of the two digits, the first goes with the texture kind and the second is the number asked
    // for less one: 1 gives "00" for gray, 2 gives "21" for blue.
    EXPECT_EQ("00", gray->Name());
    EXPECT_EQ("21", SheetAnimInfo::GetMaterial(ESheetMeshTexKind::WAR_BLUE, 2)->Name());
    ASSERT_NE(nullptr, SheetAnimInfo::GetBlobMaterial());

    auto* soldier = engine::SceneObject::Create("soldier")->AddComponent<SheetAnimMesh>();
    soldier->Init(1, 1, 0, nullptr);
    EXPECT_EQ(gray, soldier->GetComponent<engine::MeshRenderer>()->sharedMaterial());
    EXPECT_NE(nullptr, soldier->GetComponent<engine::BlobShadowProjector>());
    ASSERT_TRUE(soldier->PlayAnim(ESheetMeshAnim::MOVING, ESAWrapMode::LOOP, false, true));
    _player.Frame(0.1f);
    // 0.1 s is four steps of 0.025 s, from step 1 to step 5. Steps count from 1 and the list from
    // 0, hence index 4.
    EXPECT_EQ(moving->animMesh[4].get(), soldier->CurrentMesh());

    // Emptied with the war view: the loaders go back, the next soldier bakes again.
    registry.DestroyAllMeshes();
    EXPECT_FALSE(registry.ContainMesh(1));
    EXPECT_EQ(nullptr, SheetAnimInfo::GetMaterial(ESheetMeshTexKind::WAR_GRAY, 1));
}

TEST_P(PackedEffectsTest, AModelThatIsNotThereStaysUnbaked) {
    SheetAnimInfo& registry = SheetAnimInfo::Instance();
    registry.CreateMesh(7);
    // There is no event to wait for when a model is missing, so a fixed third of a second passes
    // before the checks.
    for (int i = 0; i < 10; ++i) {
        _player.Frame(1.0f / 30.0f);
    }
    EXPECT_FALSE(registry.ContainMesh(7));
    EXPECT_EQ(std::nullopt, registry.GetMeshInfo(7));
}

TEST_P(PackedEffectsTest, ASpriteAnimationShowsItsAtlasSpritesAndGivesTheAtlasBack) {
    engine::SceneObject* object = engine::SceneObject::Create("walker");
    auto* renderer = object->AddComponent<engine::SpriteRenderer>();
    auto* animator = object->AddComponent<Sprite2DAnimator>();
    animator->spRenderer = renderer;
    auto* walk = engine::SceneObject::Create("walk")->AddComponent<Sprite2DAnimation>();
    walk->atlas = "Sprites/walk/Walk";
    walk->sprites = {"w0", "w1"};
    // Play answers true before the sprite is there; the atlas still has to load, which the next
    // line waits for.
    ASSERT_TRUE(animator->Play(walk, 0.0f));
    ASSERT_TRUE(FramesUntil([&] { return renderer->sprite() != nullptr; }));
    // A copy of the name, since the renderer's sprite changes later. Both names are accepted
    // because the animation may already have moved on.
    const std::string first = renderer->sprite()->Name();
    EXPECT_TRUE(first == "w0" || first == "w1") << first;
    ASSERT_NE(nullptr, renderer->sharedMaterial());
    EXPECT_EQ("walk_mat", renderer->sharedMaterial()->Name());
    ASSERT_TRUE(FramesUntil([&] { return renderer->sprite()->Name() != first; }))
        << "the looping animation moves on to the other sprite";

    auto loader = AbstractLoader::GetCacheLoader<AssetLoader>("Sprites/walk/Walk",
                                                              engine::SceneObject::StaticType());
    // Looking the loader up adds no reference of its own: the count is 1 while the animator uses
    // the atlas and 0 once it is gone.
    ASSERT_NE(nullptr, loader);
    EXPECT_EQ(1, loader->RefCount()) << "a second Play keeps the first atlas only";
    ASSERT_TRUE(animator->Play(walk, 0.0f));
    for (int i = 0; i < 3; ++i) {
        _player.Frame(1.0f / 30.0f);
    }
    EXPECT_EQ(1, loader->RefCount());
    // One more frame has to run after Destroy before the released reference shows in the count.
    engine::Object::Destroy(object);
    _player.Frame(1.0f / 30.0f);
    EXPECT_EQ(0, loader->RefCount());
}

// TEST_P cases run only for the kinds listed here; a further kind would run each of them again.
INSTANTIATE_TEST_SUITE_P(Packages, PackedEffectsTest, testing::Values(PackageKind::Directory),
                         KindName);

}  // namespace
}  // namespace orv::test
