// A rendered frame of a packed glTF character mid-clip: the skinned mesh
// drawn in its posed place and the particle effect its clip record started
// after the record's delay, copied from a packed effect template and
// following the character's hip.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>

#include "apps/orv/pack/Pack.h"
#include "effects/AnimParticleController.h"
#include "effects/EffectFields.h"
#include "engine/Screen.h"
#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ReadPixels.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/GltfWriter.h"
#include "tests/support/TempDir.h"

namespace orv {
namespace {

using namespace engine;

// The screen is kept small, as single pixels are read back from it.
constexpr int kWidth = 128;
constexpr int kHeight = 96;

// An effect template: one green spark, burst once when the effect starts,
// following the bone its character lists as "Hip".
std::string SparkTemplate() {
    // The controller's "ref" of 2 points at the particle system through its "id". With no emission
    // rate, no loop and a single burst of one, the particle count can only tell whether the effect
    // has started, and a start speed of 0 keeps the spark where it was emitted.
    const nlohmann::json spark = {
        {"name", "Spark"},
        {"components",
         {{{"type", "ParticleSystem"},
           {"id", 2},
           {"fields",
            {{"playOnAwake", false},
             {"loop", false},
             {"shape", 0},
             {"startSpeed", 0},
             {"startSize", 0.5},
             {"rateOverTime", 0},
             {"bursts", {{{"time", 0}, {"count", 1}}}},
             {"startColor", {0, 1, 0, 1}}}}},
          {{"type", "ParticleSystemRenderer"}},
          {{"type", "ParticleController"},
           {"fields",
            {{"particles", {{{"ref", 2}}}}, {"extraBone", "Hip"}, {"followPosition", true}}}}}}};
    return nlohmann::json{{"name", "ArmEffects"}, {"children", {spark}}}.dump();
}

Color32 ScreenPixel(const Vector3& screen) {
    Texture2D one(1, 1);
    // Flooring turns a screen position into the pixel that contains it. It reads what the last
    // frame drew, so a frame must have run since anything moved.
    ReadPixels(one, Rect(std::floor(screen.x), std::floor(screen.y), 1, 1), 0, 0);
    return one.GetPixel32(0, 0);
}

TEST(ModelFrame, ASkinnedModelMidClipShowsTheEffectItsClipStarted) {
    test::TempDir dir;
    test::TempDir src;
    src.Write("package.json", R"({"identifier": "com.orv.frame", "version": "1.0.0"})");
    src.Write("HotRes/Models/Arm.gltf", test::SkinnedArm().dump());
    src.Write("HotRes/Models/ArmEffects.prefab", SparkTemplate());
    PackOptions options;
    options.format = PackageFormat::Directory;
    PackSummary summary;
    std::string error;
    const std::string out = (dir.Path() / "game").string();
    ASSERT_TRUE(Pack(src.Str(), out, options, summary, error)) << error;

    Screen::SetResolution(kWidth, kHeight, false);
    Player player;
    // This comes before any bundle is loaded, since the spark's template holds a
    // ParticleController whose fields have to be filled in.
    DeclareEffectFields();
    // A directory is listed in no particular order, so every bundle is opened before an asset is
    // taken from one; the model's mesh, material and clip lie in bundles of their own.
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(out + "/assets/Bundles/Android")) {
        if (entry.path().extension() == ".bytes") {
            ASSERT_NE(nullptr, AssetBundle::LoadFromFile(entry.path().string()));
        }
    }
    // Bundle and asset names are lower case, whatever the case of the source file, and a .gltf is
    // found as a .prefab.
    auto* model = AssetBundle::FindLoaded("models/arm.prefab.bytes")->LoadAsset<SceneObject>("arm");
    auto* effects = AssetBundle::FindLoaded("models/armeffects.prefab.bytes")
                        ->LoadAsset<SceneObject>("armeffects");
    ASSERT_NE(nullptr, model);
    ASSERT_NE(nullptr, effects);
    SceneObject* arm = Object::Instantiate(model);
    auto* animation = arm->GetComponent<Animation>();
    // The model's nodes become child transforms under the same names, so the bone can be looked up
    // by its path. It is put into the controller's bones, where the effect's "Hip" is to be
    // matched.
    Transform* hip = arm->GetTransform()->Find("Armature/Hip");
    ASSERT_NE(nullptr, hip);

    // The character's record for "attack": the spark 0.2 s into the clip.
    auto* apc = arm->AddComponent<AnimParticleController>();
    apc->anime = animation;
    apc->bones = {hip};
    auto record = std::make_shared<ClipParticlePair>("attack");
    auto pair = std::make_shared<ParticleDelayPair>();
    pair->delayDuration = 0.2f;
    pair->clipParticlePath = "Spark";
    record->particles = {pair};
    apc->clips = {record};
    // The record must be complete before this call, which finds "Spark" by its path under the
    // template's root and fills in particleConfig. The copy hangs under the character and not
    // under the hip, so only followPosition can make it move with the bone.
    apc->LoadParticles(effects->GetTransform(), arm);
    ASSERT_NE(nullptr, pair->particleConfig.Get());
    SceneObject* spark = pair->particleConfig->GetSceneObject();
    auto* effect = spark->GetComponent<ParticleSystem>();
    ASSERT_EQ(arm->GetTransform(), spark->GetTransform()->Parent());

    SceneObject* eye = SceneObject::Create("Camera");
    eye->GetTransform()->SetPosition({0, 2.3f, -5});
    auto* camera = eye->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0, 0, 0, 1);

    apc->Restart("attack", true);
    // Three frames are 0.1 s, half of the 0.2 s delay, so the spark must not have been emitted
    // yet.
    for (int i = 0; i < 3; ++i) {
        player.Frame(1.0f / 30.0f);
    }
    EXPECT_EQ(0, effect->particleCount()) << "the record's delay has not run out";
    // With these twelve the clip stands at 0.5 s, well past the delay and still before its end.
    for (int i = 0; i < 12; ++i) {
        player.Frame(1.0f / 30.0f);
    }
    ASSERT_TRUE(animation->IsPlaying("attack")) << "mid-clip";
    EXPECT_EQ(1, effect->particleCount());
    EXPECT_LT((spark->GetTransform()->Position() - hip->Position()).magnitude(), 1e-4f)
        << "the effect follows the moving hip";
    // The hip travels 2 units a second towards negative z, so it is near -1 by now. Without this
    // check the test above would also pass with a hip and an effect that both stood still.
    EXPECT_LT(hip->Position().z, -0.9f) << "the hip has moved";

    // The red triangle where the posed mesh is, the green spark where the
    // effect is, the background elsewhere.
    auto* body = arm->GetTransform()->Find("Body")->GetComponent<SkinnedMeshRenderer>();
    Mesh posed;
    // No frame runs between the last draw and this bake, so the vertices match the pose that is on
    // the screen.
    body->BakeMesh(posed);
    // The average of the corners lies inside the triangle whatever its pose, away from the edges,
    // so the one pixel read is fully covered.
    const Vector3 centre = (posed.vertices[0] + posed.vertices[1] + posed.vertices[2]) * (1.0f / 3);
    EXPECT_EQ(Color32(255, 0, 0, 255), ScreenPixel(camera->WorldToScreenPoint(centre)));
    EXPECT_EQ(Color32(0, 255, 0, 255),
              ScreenPixel(camera->WorldToScreenPoint(spark->GetTransform()->Position())));
    // A point clear of both the mesh and the spark must show the camera's clear colour; this rules
    // out a screen filled with red or green.
    EXPECT_EQ(Color32(0, 0, 0, 255), ScreenPixel(camera->WorldToScreenPoint({2.5f, 0.5f, 0})));
    // Loaded bundles and the screen size are shared by the whole process, so both are put back for
    // the tests that follow.
    AssetBundle::UnloadAllAssetBundles(true);
    Screen::Reset();
}

}  // namespace
}  // namespace orv
