// The passes over a camera's image: the radial blur (its size and the
// pixels it changes), the exposure ease and the volume's exposure, bloom
// and vignette, each read back from a captured frame.

#include <cmath>
#include <memory>

#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderTexture.h"
#include "render/effects/ExposureTween.h"
#include "render/effects/RadialBlurEffect.h"
#include "tests/render/SceneFrame.h"

namespace orv::render {
namespace {

using engine::Camera;
using engine::Color;
using engine::Color32;
using engine::PostProcessProfile;
using engine::PostProcessVolume;

TEST(RadialBlurSize, ShiftsEachSideByTheClampedDownSampleWithOnePixelLeft) {
    struct Case {
        int side, downSample, expected;
    };
    const Case cases[] = {{1920, 2, 480}, {1080, 2, 270},   {480, 1, 240},
                          {270, 1, 135},  {64, 0, 64},      {64, -3, 64},
                          {64, 40, 1},    {64, 1 << 30, 1}, {1, 1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, RadialBlurEffect::BlurSide(c.side, c.downSample))
            << c.side << " >> " << c.downSample;
    }
}

// An orthographic camera over world x, y in -1..1 on black, with a white
// square over -0.5..0.5 (screen pixels 16..47).
class ScreenEffectsTest : public test::SceneFrame {
protected:
    void SetUp() override {
        SceneFrame::SetUp();
        camera = MakeCamera("Main", {0, 0, -5}, {});
        camera->orthographic = true;
        camera->orthographicSize = 1.0f;
    }

    void Square(const Color& color = Color::white, float side = 1.0f) {
        Place("Square", engine::Mesh::CreateQuad(side, side), {}, Unlit(color));
    }

    PostProcessVolume* Volume(std::shared_ptr<PostProcessProfile> profile) {
        auto* volume = camera->GetSceneObject()->AddComponent<PostProcessVolume>();
        volume->sharedProfile = std::move(profile);
        return volume;
    }

    Camera* camera = nullptr;
};

TEST_F(ScreenEffectsTest, RadialBlurChangesOnlyWhatTheSamplesTowardTheCentreReach) {
    Square();
    player.Frame(0.02f);
    const Color32 sharpEdge = ScreenPixel(51, 32);
    ASSERT_EQ(Color32(0, 0, 0, 255), sharpEdge);

    auto* blur = camera->GetSceneObject()->AddComponent<RadialBlurEffect>();
    blur->center = {0.5f, 0.5f};
    blur->sampleDistance = 2.0f;
    blur->downSample = 0;
    player.Frame(0.02f);
    // The centre, the inside of the square (samples stay inside) and the
    // corner (samples stay outside) are as sharp as before.
    EXPECT_EQ(Color32(255, 255, 255, 255), ScreenPixel(32, 32));
    EXPECT_EQ(Color32(255, 255, 255, 255), ScreenPixel(38, 32));
    EXPECT_EQ(Color32(0, 0, 0, 255), ScreenPixel(2, 2));
    // Pixel 51 samples toward the centre at 51.5 - 0.78 i texels: 3.02 of 8
    // samples fall on the square, blended in by its distance 0.305 from the
    // centre: 0.3775 * 0.305 * 255 = 29.
    EXPECT_NEAR(29, ScreenPixel(51, 32).r, 3);
    EXPECT_EQ(ScreenPixel(51, 32).r, ScreenPixel(32, 51).r);

    blur->SetEnabled(false);
    player.Frame(0.02f);
    EXPECT_EQ(sharpEdge, ScreenPixel(51, 32));
}

TEST_F(ScreenEffectsTest, RadialBlurOnA480By270ScreenWorksAtHalfSize) {
    engine::Screen::SetResolution(480, 270, false);
    auto* blur = camera->GetSceneObject()->AddComponent<RadialBlurEffect>();
    player.Frame(0.02f);
    EXPECT_EQ(240, blur->lastBlurWidth());
    EXPECT_EQ(135, blur->lastBlurHeight());
    ASSERT_NE(nullptr, blur->material());
    EXPECT_EQ("Hidden/Postprocessing/RadialBlur", blur->material()->ShaderName());
}

TEST_F(ScreenEffectsTest, ExposureEasesUpInEightFramesAndBackDownToOff) {
    auto profile = std::make_shared<PostProcessProfile>();
    profile->AddSettings<engine::StencilExposureSettings>();
    PostProcessVolume* volume = Volume(profile);
    auto* tween = camera->GetSceneObject()->AddComponent<ExposureTween>();
    player.Frame(0.02f);
    EXPECT_FALSE(volume->Enabled());

    tween->SetEaseEnabled(1.0f);
    EXPECT_TRUE(volume->Enabled());
    for (int frame = 1; frame <= 7; ++frame) {
        player.Frame(0.02f);
        EXPECT_NEAR(0.13f * frame, profile->stencilExposure->exposure, 1e-5f) << frame;
    }
    player.Frame(0.02f);
    EXPECT_EQ(1.0f, profile->stencilExposure->exposure);
    player.Frame(0.02f);
    EXPECT_EQ(1.0f, tween->mExposure);

    tween->SetEaseEnabled(0.0f);
    int frames = 0;
    while (volume->Enabled() && frames < 20) {
        player.Frame(0.02f);
        ++frames;
    }
    EXPECT_EQ(8, frames);
    EXPECT_EQ(0.0f, profile->stencilExposure->exposure);
}

TEST_F(ScreenEffectsTest, WithoutTheSettingTheEaseDoesNothing) {
    PostProcessVolume* volume = Volume(std::make_shared<PostProcessProfile>());
    auto* tween = camera->GetSceneObject()->AddComponent<ExposureTween>();
    player.Frame(0.02f);
    tween->SetEaseEnabled(1.0f);
    EXPECT_FALSE(volume->Enabled());
    EXPECT_EQ(0.0f, tween->exposure);
}

TEST_F(ScreenEffectsTest, TheVolumesPassesBrightenGlowAndDarkenTheImage) {
    struct Case {
        const char* effect;
        int x, y;
        // Without the volume, with it.
        int before, after, tolerance;
    };
    // A grey (64) square over most of the screen, or a small white one.
    const Case cases[] = {
        // Exposure 1 doubles the colour.
        {"exposure", 32, 32, 64, 128, 2},
        // Vignette 1 leaves the centre and darkens by smoothstep(0.25, 0.75,
        // distance from the centre): 0.491 at pixel 9 (distance 0.497).
        {"vignette", 32, 32, 64, 64, 1},
        {"vignette", 9, 9, 64, 33, 2},
        // Bloom lets the white square (pixels 24..39) glow onto the black
        // beside it, as far as the two five-tap blurs at half size reach
        // (4 half-size pixels).
        {"bloom", 32, 32, 255, 255, 0},
        {"bloom", 41, 32, 0, 32, 8},
        {"bloom", 50, 32, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        const bool bloom = std::string(c.effect) == "bloom";
        engine::MeshRenderer* square = nullptr;
        if (bloom) {
            Place("Square", engine::Mesh::CreateQuad(0.5f, 0.5f), {}, Unlit(Color::white));
        } else {
            Place("Square", engine::Mesh::CreateQuad(1.8f, 1.8f), {},
                  Unlit(Color(64 / 255.0f, 64 / 255.0f, 64 / 255.0f, 1)));
        }
        square = engine::SceneObject::Find("Square")->GetComponent<engine::MeshRenderer>();
        player.Frame(0.02f);
        EXPECT_NEAR(c.before, ScreenPixel(c.x, c.y).r, 1);

        auto profile = std::make_shared<PostProcessProfile>();
        if (bloom) {
            profile->bloom.enabled = true;
            profile->bloom.threshold = 0.5f;
        } else if (std::string(c.effect) == "vignette") {
            profile->vignette.enabled = true;
            profile->vignette.intensity = 1.0f;
        } else {
            profile->AddSettings<engine::StencilExposureSettings>().exposure = 1.0f;
        }
        PostProcessVolume* volume = Volume(profile);
        player.Frame(0.02f);
        EXPECT_NEAR(c.after, ScreenPixel(c.x, c.y).r, c.tolerance) << c.x << "," << c.y;
        engine::Object::DestroyImmediate(volume);
        engine::Object::DestroyImmediate(square->GetSceneObject());
    }
}

TEST(PostProcessProfile, SettingsAreFoundWhereAddedAndANewSharedProfileRenders) {
    auto shared = std::make_shared<PostProcessProfile>();
    EXPECT_EQ(nullptr, shared->TryGetSettings<engine::DepthOfFieldSettings>());
    EXPECT_NE(nullptr, shared->TryGetSettings<engine::BloomSettings>());
    shared->AddSettings<engine::DepthOfFieldSettings>().aperture = 2.8f;
    ASSERT_NE(nullptr, shared->TryGetSettings<engine::DepthOfFieldSettings>());
    EXPECT_EQ(2.8f, shared->TryGetSettings<engine::DepthOfFieldSettings>()->aperture);

    engine::Player player;
    auto* volume = engine::SceneObject::Create("V")->AddComponent<PostProcessVolume>();
    EXPECT_EQ(nullptr, volume->renderedProfile());
    volume->sharedProfile = shared;
    EXPECT_EQ(shared.get(), volume->renderedProfile());
    volume->profile().bloom.enabled = true;
    EXPECT_NE(shared.get(), volume->renderedProfile());
    EXPECT_FALSE(shared->bloom.enabled);
    auto next = std::make_shared<PostProcessProfile>();
    volume->SetSharedProfile(next);
    EXPECT_EQ(next.get(), volume->renderedProfile());
}

}  // namespace
}  // namespace orv::render
