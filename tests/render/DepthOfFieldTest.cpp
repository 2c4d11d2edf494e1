// Depth textures and the depth of field read back from real frames: the
// camera's depth in "_CameraDepthTexture" and its linearisation, which
// cameras pay for one, and a near and a far quad kept sharp or blurred by
// where the lens focuses (set directly or by a cut-scene clip).

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "engine/anim/Timeline.h"
#include "engine/render/DepthTexture.h"
#include "engine/render/Graphics.h"
#include "engine/render/PostProcessPasses.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderTexture.h"
#include "render/clips/DepthOfFieldPlayable.h"
#include "tests/render/SceneFrame.h"

namespace orv::render {
namespace {

using engine::Camera;
using engine::Color32;
using engine::DepthOfFieldLens;
using engine::DepthOfFieldSettings;
using engine::DepthTexture;
using engine::PostProcessProfile;
using engine::PostProcessVolume;
using engine::RenderTexture;
using engine::SceneObject;

TEST(DepthOfFieldLens, ThinLensCircleAndItsClamps) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float focus, aperture, focal;
        float wantFocus, wantFactor;
    };
    // factor = f^2 / (N (s - f) * 0.048) with f in metres.
    const Case cases[] = {
        {3.0f, 1.4f, 100.0f, 3.0f, 0.01f / (1.4f * 2.9f * 0.048f)},
        {12.0f, 1.4f, 100.0f, 12.0f, 0.01f / (1.4f * 11.9f * 0.048f)},
        // The clip's defaults: a pin-hole, next to no blur.
        {10.0f, 20.0f, 35.0f, 10.0f, 0.001225f / (20.0f * 9.965f * 0.048f)},
        // Focus 0 (the clip's default) or inside the lens: 1 mm beyond it.
        {0.0f, 2.0f, 50.0f, 0.051f, 0.0025f / (2.0f * 0.001f * 0.048f)},
        // No aperture, NaN and a huge focal length are clamped.
        {5.0f, 0.0f, 50.0f, 5.0f, 0.0025f / (0.05f * 4.95f * 0.048f)},
        {5.0f, nan, 50.0f, 5.0f, 0.0025f / (0.05f * 4.95f * 0.048f)},
        {5.0f, 2.0f, 1e9f, 5.0f, 0.09f / (2.0f * 4.7f * 0.048f)},
        {5.0f, 2.0f, nan, 5.0f, 1e-6f / (2.0f * 4.999f * 0.048f)},
    };
    for (const Case& c : cases) {
        DepthOfFieldSettings settings;
        settings.focusDistance = c.focus;
        settings.aperture = c.aperture;
        settings.focalLength = c.focal;
        const DepthOfFieldLens lens = DepthOfFieldLens::From(settings);
        EXPECT_NEAR(c.wantFocus, lens.focus, 1e-5f) << c.focus << " " << c.aperture;
        EXPECT_NEAR(c.wantFactor, lens.factor, c.wantFactor * 1e-3f) << c.focus << " " << c.focal;
        EXPECT_EQ(0.0f, lens.Radius(lens.focus));
        EXPECT_TRUE(std::isfinite(lens.Radius(0.0f)));
        EXPECT_LE(std::abs(lens.Radius(0.0f)), lens.largest);
    }
    DepthOfFieldSettings settings;
    settings.focusDistance = 3.0f;
    settings.aperture = 1.4f;
    settings.focalLength = 100.0f;
    const DepthOfFieldLens lens = DepthOfFieldLens::From(settings);
    EXPECT_NEAR(lens.factor * 0.75f, lens.Radius(12.0f), 1e-6f);
    EXPECT_EQ(lens.largest, lens.Radius(1000.0f));
    EXPECT_EQ(-lens.largest, lens.Radius(0.5f));
}

// A 128x72 perspective camera at the origin looking along +z over black,
// a white quad 3 m away on the left and one 12 m away on the right, each
// about 25 pixels wide, their left edges near x 20 and 83 on row 36.
class DepthOfFieldTest : public test::SceneFrame {
protected:
    void SetUp() override {
        width = 128;
        height = 72;
        SceneFrame::SetUp();
        root = SceneObject::Create("Cutscene");
        camera = MakeCamera("Camera", {}, {});
        camera->GetTransform()->SetParent(root->GetTransform());
        camera->nearClipPlane = 1.0f;
        camera->farClipPlane = 100.0f;
        Place("Near", engine::Mesh::CreateQuad(1.2f, 1.2f), {-1.5f, 0, 3}, Unlit({1, 1, 1, 1}));
        Place("Far", engine::Mesh::CreateQuad(4.8f, 4.8f), {6, 0, 12}, Unlit({1, 1, 1, 1}));
    }

    PostProcessProfile& Lens(float focus) {
        if (!volume) {
            volume = camera->GetSceneObject()->AddComponent<PostProcessVolume>();
            volume->sharedProfile = std::make_shared<PostProcessProfile>();
        }
        DepthOfFieldSettings& dof = volume->sharedProfile->AddSettings<DepthOfFieldSettings>();
        dof.focusDistance = focus;
        dof.aperture = 1.4f;
        dof.focalLength = 100.0f;
        return *volume->sharedProfile;
    }

    // The steepest step between neighbours on row 36 within 8 pixels of x.
    static int EdgeContrast(int x) {
        int steepest = 0;
        for (int i = x - 8; i < x + 8; ++i) {
            steepest =
                std::max(steepest, std::abs(ScreenPixel(i + 1, 36).r - ScreenPixel(i, 36).r));
        }
        return steepest;
    }

    static constexpr int kNearEdge = 20;
    static constexpr int kFarEdge = 83;

    SceneObject* root = nullptr;
    Camera* camera = nullptr;
    PostProcessVolume* volume = nullptr;
};

TEST_F(DepthOfFieldTest, DepthTextureHoldsTheSceneDepthThatTheParamsLinearise) {
    struct Case {
        const char* name;
        bool orthographic;
    };
    for (const Case& c : {Case{"perspective", false}, Case{"orthographic", true}}) {
        SCOPED_TRACE(c.name);
        camera->orthographic = c.orthographic;
        camera->orthographicSize = 4.0f;
        camera->depthTextureMode = engine::DepthTextureMode::Depth;
        player.Frame(0.02f);
        DepthTexture* depth = camera->depthTexture();
        ASSERT_NE(nullptr, depth);
        EXPECT_EQ(depth, engine::Shader::GetGlobalTexture("_CameraDepthTexture"));
        EXPECT_EQ(128, depth->Width());
        EXPECT_EQ(72, depth->Height());
        const engine::Vector4 z = engine::Shader::GetGlobalVector("_ZBufferParams");
        EXPECT_EQ(DepthTexture::ZBufferParams(*camera), z);
        EXPECT_FLOAT_EQ(-99.0f, z.x);
        EXPECT_FLOAT_EQ(100.0f, z.y);
        const engine::Vector4 ortho = engine::Shader::GetGlobalVector("_OrthoParams");
        EXPECT_EQ(c.orthographic ? 1.0f : 0.0f, ortho.w);

        // The depth as red through a plain copy.
        RenderTexture copy(128, 72, 0);
        engine::Graphics::Blit(depth, &copy);
        auto eye = [&](const engine::Vector3& world) {
            const engine::Vector3 p = camera->WorldToScreenPoint(world);
            const float d =
                copy.GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y)).r / 255.0f;
            return c.orthographic ? ortho.x + d * (ortho.y - ortho.x) : 1.0f / (z.z * d + z.w);
        };
        // 8 bits of depth: 0.3 m at 12 m in perspective, 0.2 m linearly.
        EXPECT_NEAR(3.0f, eye({-1.5f, 0, 3}), 0.2f);
        EXPECT_NEAR(12.0f, eye({6, 0, 12}), c.orthographic ? 0.4f : 0.6f);
        EXPECT_EQ(255, copy.GetPixel32(64, 70).r) << "the cleared far plane";
    }
}

TEST_F(DepthOfFieldTest, OnlyCamerasThatAskHaveADepthTexture) {
    player.Frame(0.02f);
    EXPECT_EQ(nullptr, camera->depthTexture());
    EXPECT_EQ(nullptr, engine::Shader::GetGlobalTexture("_CameraDepthTexture"));

    // A target without a depth buffer still gets the image, and the camera
    // its depth.
    auto target = std::make_shared<RenderTexture>(128, 72, 0);
    camera->targetTexture = target.get();
    camera->depthTextureMode = engine::DepthTextureMode::Depth;
    player.Frame(0.02f);
    ASSERT_NE(nullptr, camera->depthTexture());
    EXPECT_EQ(Color32(255, 255, 255, 255), target->GetPixel32(kNearEdge + 6, 36));
    EXPECT_EQ(Color32(0, 0, 0, 255), target->GetPixel32(64, 60));

    camera->depthTextureMode = engine::DepthTextureMode::None;
    player.Frame(0.02f);
    EXPECT_EQ(nullptr, camera->depthTexture());
    EXPECT_EQ(nullptr, engine::Shader::GetGlobalTexture("_CameraDepthTexture"));
}

TEST_F(DepthOfFieldTest, FocusKeepsItsObjectSharpAndBlursTheOther) {
    player.Frame(0.02f);
    ASSERT_EQ(255, EdgeContrast(kNearEdge));
    ASSERT_EQ(255, EdgeContrast(kFarEdge));
    const Color32 farInside = ScreenPixel(kFarEdge + 12, 36);

    // On the near quad: the far one's circle has a radius of 2.8 pixels.
    Lens(3.0f);
    player.Frame(0.02f);
    ASSERT_NE(nullptr, camera->depthTexture()) << "the depth of field asks for depth";
    EXPECT_GE(EdgeContrast(kNearEdge), 240);
    EXPECT_LE(EdgeContrast(kFarEdge), 100);
    EXPECT_EQ(Color32(255, 255, 255, 255), ScreenPixel(kNearEdge + 6, 36));
    EXPECT_EQ(farInside, ScreenPixel(kFarEdge + 12, 36)) << "the middle of a flat quad stays";

    // On the far quad: the near one spreads over what lies behind it.
    Lens(12.0f);
    player.Frame(0.02f);
    EXPECT_GE(EdgeContrast(kFarEdge), 240);
    EXPECT_LE(EdgeContrast(kNearEdge), 100);
    EXPECT_GT(ScreenPixel(kNearEdge - 2, 36).r, 20) << "near blur reaches past its edge";

    volume->sharedProfile->depthOfField->enabled = false;
    player.Frame(0.02f);
    EXPECT_EQ(255, EdgeContrast(kNearEdge));
    EXPECT_EQ(255, EdgeContrast(kFarEdge));
}

TEST_F(DepthOfFieldTest, CutSceneClipRefocusesTheImageWithBloomOn) {
    PostProcessProfile& profile = Lens(12.0f);
    // The depth of field also runs in front of the other effects.
    profile.bloom.enabled = true;
    profile.bloom.threshold = 1.0f;
    auto timeline = std::make_shared<engine::TimelineAsset>();
    auto clip = std::make_shared<DepthOfFieldPlayableAsset>();
    clip->focusDistance = 3.0f;
    clip->aperture = 1.4f;
    clip->focalLength = 100.0f;
    timeline->clips.push_back({0.1, 0.5, clip});
    root->SetActive(false);
    auto* director = root->AddComponent<engine::PlayableDirector>();
    director->playableAsset = timeline;
    root->SetActive(true);

    player.Frame(0.05f);
    EXPECT_GE(EdgeContrast(kFarEdge), 240);
    EXPECT_LE(EdgeContrast(kNearEdge), 100);
    player.Frame(0.05f);
    player.Frame(0.05f);
    EXPECT_GE(EdgeContrast(kNearEdge), 240);
    EXPECT_LE(EdgeContrast(kFarEdge), 100);
}

}  // namespace
}  // namespace orv::render
