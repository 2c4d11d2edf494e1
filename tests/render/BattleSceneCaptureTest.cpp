// A small battle scene captured frame by frame: the battle camera frames
// three heroes standing on a shore, their shadows fall on the ground behind
// them, the water in front mirrors them, and a radial blur leaves the
// centre of the frame sharp, and a lens focused on the heroes blurs what
// lies far behind them. The captures are written as PNG files
// (ORV_CAPTURE_DIR keeps them for a look; otherwise a temporary folder).

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/render/PostProcessVolume.h"
#include "render/BattleCamera.h"
#include "render/effects/RadialBlurEffect.h"
#include "render/shadow/ShadowCameraCtrl.h"
#include "render/shadow/WaterReflection.h"
#include "tests/render/SceneFrame.h"
#include "tests/support/TempDir.h"

namespace orv::render {
namespace {

using engine::Camera;
using engine::Color;
using engine::Color32;
using engine::Vector3;

constexpr int kHeroLayer = 9;
constexpr float kDegrees = 3.14159265f / 180.0f;
// The light looks down 50 degrees, yawed 45: a point of height h casts its
// shadow (h / tan 50) * (sin 45, 0, cos 45) away.
const Vector3 kLightForward(std::sin(45 * kDegrees) * std::cos(50 * kDegrees),
                            -std::sin(50 * kDegrees),
                            std::cos(45 * kDegrees) * std::cos(50 * kDegrees));

class BattleSceneCaptureTest : public test::SceneFrame {
protected:
    BattleSceneCaptureTest() {
        width = 128;
        height = 72;
    }

    void SetUp() override {
        SceneFrame::SetUp();
        // Heroes 1 x 1.5 at x -2, 0, 2 on the shore at z 2.3; ground from the
        // waterline (z 2) back, water in front.
        for (float x : {-2.0f, 0.0f, 2.0f}) {
            engine::SceneObject* hero =
                Place("Hero", engine::Mesh::CreateQuad(1, 1.5f), {x, 0.75f, 2.3f},
                      Unlit(Color(1, 0, 0, 1)), kHeroLayer)
                    ->GetSceneObject();
            hero->SetTag("ShadowProjector");
            heroes.push_back(hero->GetTransform());
        }
        Place("Ground", engine::Mesh::CreatePlane(20, 10), {0, 0, 7}, Unlit(Color::white))
            ->GetSceneObject()
            ->SetTag("ShadowReciver");
        engine::Material* pool = Unlit(Color::white, "Scene/Water");
        pool->SetColor("_SkyColor", Color(0, 0, 1, 1));
        water = Place("Water", engine::Mesh::CreatePlane(20, 10), {0, 0, -3}, pool,
                      WaterReflection::kWaterLayer)
                    ->GetSceneObject()
                    ->AddComponent<WaterReflection>();
        water->textureSize = 128;

        Camera* light = MakeCamera("Light", Vector3(0, 0.75f, 2.3f) - kLightForward * 8.0f,
                                   {50, 45, 0}, 1 << kHeroLayer);
        engine::SceneObject* lightObject = light->GetSceneObject();
        lightObject->SetActive(false);
        lightObject->AddComponent<ShadowCameraCtrl>()->_shadowColor = {0, 0, 0, 255};
        lightObject->SetActive(true);
        light->orthographicSize = 4.0f;
        light->farClipPlane = 30.0f;

        // The battle camera starts off to the side, high and far.
        camera = MakeCamera("BattleCam", {6, 14, -14}, {35, 0, 0});
        camera->fieldOfView = 48.0f;
        battle = camera->GetSceneObject()->AddComponent<BattleCamera>();
        battle->CreateCamera();
        battle->InitCamera();
    }

    // The scripts' per-frame call: report the heroes, then update.
    void Follow(int frames) {
        for (int i = 0; i < frames; ++i) {
            battle->SetHeroTransform(-1, nullptr, 0, 0);
            for (int h = 0; h < static_cast<int>(heroes.size()); ++h) {
                battle->SetHeroTransform(h, heroes[static_cast<std::size_t>(h)], 0.5f, 1.5f);
            }
            battle->UpdateCamera(true, false, true);
            player.Frame(0.05f);
        }
    }

    engine::Texture2D Capture(const std::string& name) {
        engine::Texture2D frame(width, height);
        engine::ReadPixels(
            frame, engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height)), 0, 0);
        const engine::Bytes png = frame.EncodeToPNG();
        const char* keep = std::getenv("ORV_CAPTURE_DIR");
        const std::filesystem::path dir = keep ? std::filesystem::path(keep) : captures.Path();
        std::ofstream(dir / (name + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
        EXPECT_GT(std::filesystem::file_size(dir / (name + ".png")), 0u);
        return frame;
    }

    Color32 At(const engine::Texture2D& frame, const Vector3& world) const {
        const Vector3 p = camera->WorldToScreenPoint(world);
        return frame.GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    orv::test::TempDir captures;
    std::vector<engine::Transform*> heroes;
    Camera* camera = nullptr;
    BattleCamera* battle = nullptr;
    WaterReflection* water = nullptr;
};

TEST_F(BattleSceneCaptureTest, TheFramedBattleShowsShadowsReflectionsAndTheBlur) {
    Follow(1);
    const Vector3 start = camera->GetTransform()->Position();
    Follow(80);
    const Vector3 settled = camera->GetTransform()->Position();
    EXPECT_GT((settled - start).magnitude(), 1.0f);
    // Framed: every hero's head and feet inside the view.
    for (engine::Transform* hero : heroes) {
        for (float dy : {-0.75f, 0.75f}) {
            const Vector3 v = camera->WorldToViewportPoint(hero->Position() + Vector3(0, dy, 0));
            EXPECT_GT(v.x, 0.0f);
            EXPECT_LT(v.x, 1.0f);
            EXPECT_GT(v.y, 0.0f);
            EXPECT_LT(v.y, 1.0f);
        }
    }
    const engine::Texture2D sharp = Capture("battle");
    // Each hero, the mirror image of its upper half in the water in front,
    // and the shadow of its top on the ground behind and beside it.
    const Vector3 shadowStep = kLightForward * (1.0f / std::sin(50 * kDegrees));
    for (engine::Transform* hero : heroes) {
        const Vector3 p = hero->Position();
        EXPECT_EQ(Color32(255, 0, 0, 255), At(sharp, p));
        EXPECT_EQ(Color32(255, 0, 0, 255), At(sharp, {p.x, -1.25f, p.z}));
        const Vector3 top(p.x, 1.4f, p.z);
        EXPECT_EQ(Color32(0, 0, 0, 255), At(sharp, top + shadowStep * 1.4f));
        // Left of the hero the ground is lit.
        EXPECT_EQ(Color32(255, 255, 255, 255), At(sharp, {p.x - 0.8f, 0, p.z + 0.5f}));
    }

    auto* blur = camera->GetSceneObject()->AddComponent<RadialBlurEffect>();
    blur->center = {0.5f, 0.5f};
    blur->sampleDistance = 3.0f;
    player.Frame(0.05f);
    const engine::Texture2D blurred = Capture("battle_blurred");
    EXPECT_EQ(sharp.GetPixel32(width / 2, height / 2), blurred.GetPixel32(width / 2, height / 2));
    int changed = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            changed += sharp.GetPixel32(x, y) != blurred.GetPixel32(x, y);
        }
    }
    EXPECT_GT(changed, width * height / 20);

    // A lens focused on the middle hero: the heroes stay as they were, the
    // shadows' edges far behind them soften.
    blur->SetEnabled(false);
    auto* volume = camera->GetSceneObject()->AddComponent<engine::PostProcessVolume>();
    volume->sharedProfile = std::make_shared<engine::PostProcessProfile>();
    auto& dof = volume->sharedProfile->AddSettings<engine::DepthOfFieldSettings>();
    dof.focusDistance = camera->WorldToViewportPoint(heroes[1]->Position()).z;
    dof.aperture = 1.4f;
    dof.focalLength = 85.0f;
    player.Frame(0.05f);
    const engine::Texture2D focused = Capture("battle_dof");
    for (engine::Transform* hero : heroes) {
        EXPECT_EQ(Color32(255, 0, 0, 255), At(focused, hero->Position()));
    }
    int softened = 0;
    for (int y = height / 2; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            softened += sharp.GetPixel32(x, y) != focused.GetPixel32(x, y);
        }
    }
    EXPECT_GT(softened, width * height / 100);
}

}  // namespace
}  // namespace orv::render
