// SkelAnim.BuildSkeletonDataAsset over a packed game: the skeleton source,
// its atlas and its material go through the packer into bundles and come
// back through the resource cache.

#include <gtest/gtest.h>

#include <cmath>

#include "anim/SkelAnim.h"
#include "engine/assets/Material.h"
#include "engine/package/Package.h"
#include "engine/render/MeshRenderer.h"
#include "tests/res/BundleTestFixture.h"

namespace orv {
namespace {

// Every test here runs against a freshly packed game. SetUp writes the sources into _src, packs
// them and boots from the result, so a test body can ask for "fx/wave" by its short path alone.
// TearDown clears the package cache so that the next test does not read this one's files.
class SkelAnimBundleTest : public test::BundleFixture {
protected:
    void SetUp() override {
        const std::string config = "{}";
        _src.Write("package.json", R"({"identifier": "com.orv.skel", "version": "1.0.0"})");
        _src.Write("config.json", config);
        _src.Write("HotRes/fx/wave.skel.json", R"({
          "bones": [{"name": "root"}, {"name": "tip", "parent": "root", "x": 10}],
          "slots": [{"name": "body", "bone": "tip", "attachment": "quad"}],
          "skins": [{"name": "default", "attachments": {"body": {"quad": {"width": 2, "height": 2}}}}],
          "animations": {"swing": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0},
                                                                 {"time": 1, "angle": 90}]}}}}})");
        _src.Write("HotRes/fx/wave.atlas",
                   "page: wave.png\n  size: 2, 2\nregion: quad\n  bounds: 0, 0, 2, 2\n");
        _src.Write("HotRes/fx/wave.png", test::TinyPng());
        _src.Write("HotRes/fx/wave_Material.mat",
                   R"({"shader": "Sprites/Default", "textures": {"_MainTex": )"
                   R"({"bundle": "fx/wave.png.bytes", "asset": "wave"}}})");
        // The sources must all be on disk by now, because packing reads them from _src. An ASSERT
        // that fails inside PackAndBoot only leaves that function, so the wrapper is what stops
        // SetUp as well.
        ASSERT_NO_FATAL_FAILURE(PackAndBoot(_src, PackOptions{}, config));
    }
    void TearDown() override { engine::Package::ClearCache(); }
    void EndFrame() { _player.Frame(1.0f / 30.0f); }

    // The renderer and the skeleton component go on first, so both are already on the object when
    // SkelAnim is added. No skeleton data is assigned here; that is left to
    // BuildSkeletonDataAsset.
    SkelAnim* MakeAnim() {
        engine::SceneObject* hero = engine::SceneObject::Create("Hero");
        hero->AddComponent<engine::MeshRenderer>();
        hero->AddComponent<skeleton::SkeletonAnimation>();
        return hero->AddComponent<SkelAnim>();
    }

    test::TempDir _src;
};

TEST_P(SkelAnimBundleTest, BuildsTheSkeletonFromItsPackedFilesAndPlaysIt) {
    SkelAnim* anim = MakeAnim();
    // One base path has to lead to the skeleton, the atlas and the material, which SetUp wrote as
    // wave.skel.json, wave.atlas and wave_Material.mat. The last path segment becomes effName.
    anim->BuildSkeletonDataAsset("fx/wave");
    ASSERT_TRUE(anim->a->Valid());
    EXPECT_EQ(anim->effName, "wave");
    EXPECT_FLOAT_EQ(anim->a->skeletonDataAsset->scale, 0.01f);
    EXPECT_FLOAT_EQ(anim->a->skeletonDataAsset->defaultMix, 0.2f);
    const auto& atlas = anim->a->skeletonDataAsset->atlasAssets.at(0);
    ASSERT_EQ(atlas->materials.size(), 1u);
    engine::Material* material = atlas->materials[0].Get();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->ShaderName(), "Sprites/Default");
    EXPECT_NE(material->mainTexture(), nullptr) << "the page image came with the material";
    ASSERT_NE(atlas->GetAtlas(true), nullptr);

    anim->play("swing", 0);
    for (int i = 0; i < 15; ++i) {
        EndFrame();
    }
    // Half a second: the root at 45 degrees carries the tip (10 units out,
    // 0.1 at the scale of 0.01) there.
    const skeleton::Bone& tip = anim->a->GetSkeleton()->Bones()[1];
    EXPECT_NEAR(tip.worldX, 0.1f * std::cos(3.14159265f / 4), 1e-5f);
    EXPECT_NEAR(tip.worldY, 0.1f * std::sin(3.14159265f / 4), 1e-5f);

    // The material copy goes with the component.
    engine::Ref<engine::Material> copy(material);
    engine::Object::Destroy(anim->GetSceneObject());
    // A frame runs between Destroy and the check, so that a destruction put off to the end of the
    // frame has been carried out.
    EndFrame();
    EXPECT_FALSE(copy);
}

TEST_P(SkelAnimBundleTest, AMissingSkeletonLeavesItsPartsEmptyAndShowsNothing) {
    SkelAnim* anim = MakeAnim();
    anim->BuildSkeletonDataAsset("fx/none");
    EXPECT_FALSE(anim->a->Valid());
    EXPECT_EQ(anim->effName, "none");
    EXPECT_FALSE(anim->a->skeletonDataAsset->skeletonFile.has_value());
    EXPECT_TRUE(anim->a->skeletonDataAsset->atlasAssets.at(0)->materials.empty());
    // Nothing is checked after this: the test passes if playing and stepping a skeleton that never
    // became valid simply return.
    anim->play("swing", 1);
    EndFrame();
}

// The TEST_P bodies run once for each value listed, here the zip package alone, and KindName
// supplies the suffix of the test names.
INSTANTIATE_TEST_SUITE_P(Packages, SkelAnimBundleTest, testing::Values(test::PackageKind::Zip),
                         test::KindName);

}  // namespace
}  // namespace orv
