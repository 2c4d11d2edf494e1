// A rendered frame of a packed glTF character mid-clip: the skinned mesh
// drawn in its posed place and the particle effect its clip started.

#include <gtest/gtest.h>

#include <filesystem>

#include "apps/orv/pack/Pack.h"
#include "engine/Screen.h"
#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystemRenderer.h"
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

constexpr int kWidth = 128;
constexpr int kHeight = 96;

// Starts the character's effect when its clip says so.
class EffectOnClipEvent : public Behaviour {
    ORV_TYPE(EffectOnClipEvent, Behaviour)
public:
    Ref<ParticleSystem> effect;

protected:
    bool OnMessage(std::string_view method, const std::string& argument) override {
        if (method != "StartEffect" || argument != "spark" || !effect) {
            return false;
        }
        effect->Play();
        effect->Emit(1);
        return true;
    }
};

Color32 ScreenPixel(const Vector3& screen) {
    Texture2D one(1, 1);
    ReadPixels(one, Rect(std::floor(screen.x), std::floor(screen.y), 1, 1), 0, 0);
    return one.GetPixel32(0, 0);
}

TEST(ModelFrame, ASkinnedModelMidClipShowsTheEffectItsClipStarted) {
    test::TempDir dir;
    test::TempDir src;
    src.Write("package.json", R"({"identifier": "com.orv.frame", "version": "1.0.0"})");
    src.Write("HotRes/Models/Arm.gltf", test::SkinnedArm().dump());
    PackOptions options;
    options.format = PackageFormat::Directory;
    PackSummary summary;
    std::string error;
    const std::string out = (dir.Path() / "game").string();
    ASSERT_TRUE(Pack(src.Str(), out, options, summary, error)) << error;

    Screen::SetResolution(kWidth, kHeight, false);
    Player player;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(out + "/assets/Bundles/Android")) {
        if (entry.path().extension() == ".bytes") {
            ASSERT_NE(nullptr, AssetBundle::LoadFromFile(entry.path().string()));
        }
    }
    auto* model = AssetBundle::FindLoaded("models/arm.prefab.bytes")->LoadAsset<SceneObject>("arm");
    ASSERT_NE(nullptr, model);
    SceneObject* arm = Object::Instantiate(model);
    auto* animation = arm->GetComponent<Animation>();
    animation->GetState("attack")->clip()->AddEvent({0.2f, "StartEffect", "spark"});

    SceneObject* spark = SceneObject::Create("Spark");
    spark->GetTransform()->SetParent(arm->GetTransform());
    spark->GetTransform()->SetLocalPosition({-0.9f, 2.6f, -1.0f});
    auto* effect = spark->AddComponent<ParticleSystem>();
    effect->playOnAwake = false;
    effect->shape = ParticleShape::None;
    effect->startSpeed = 0.0f;
    effect->startSize = 0.5f;
    effect->rateOverTime = 0.0f;
    effect->startColor = Color::green;
    spark->AddComponent<ParticleSystemRenderer>();
    arm->AddComponent<EffectOnClipEvent>()->effect = effect;

    SceneObject* eye = SceneObject::Create("Camera");
    eye->GetTransform()->SetPosition({0, 2.3f, -5});
    auto* camera = eye->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0, 0, 0, 1);

    ASSERT_TRUE(animation->Play("attack"));
    for (int i = 0; i < 3; ++i) {
        player.Frame(1.0f / 30.0f);
    }
    EXPECT_EQ(0, effect->particleCount()) << "the clip has not reached its event";
    for (int i = 0; i < 12; ++i) {
        player.Frame(1.0f / 30.0f);
    }
    ASSERT_TRUE(animation->IsPlaying("attack")) << "mid-clip";
    EXPECT_EQ(1, effect->particleCount());

    // The red triangle where the posed mesh is, the green spark where the
    // effect is, the background elsewhere.
    auto* body = arm->GetTransform()->Find("Body")->GetComponent<SkinnedMeshRenderer>();
    Mesh posed;
    body->BakeMesh(posed);
    const Vector3 centre = (posed.vertices[0] + posed.vertices[1] + posed.vertices[2]) * (1.0f / 3);
    EXPECT_EQ(Color32(255, 0, 0, 255), ScreenPixel(camera->WorldToScreenPoint(centre)));
    EXPECT_EQ(Color32(0, 255, 0, 255),
              ScreenPixel(camera->WorldToScreenPoint(spark->GetTransform()->Position())));
    EXPECT_EQ(Color32(0, 0, 0, 255), ScreenPixel(camera->WorldToScreenPoint({2.5f, 0.5f, 0})));
    AssetBundle::UnloadAllAssetBundles(true);
    Screen::Reset();
}

}  // namespace
}  // namespace orv
