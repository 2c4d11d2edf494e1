// Water reflections: the mirror matrix against hand computation, and
// captured frames where the water shows the mirrored world above it but
// nothing of what lies below it.

#include <string>

#include "engine/RenderSettings.h"
#include "engine/assets/Shader.h"
#include "engine/render/Cubemap.h"
#include "engine/render/RenderTexture.h"
#include "render/shadow/WaterReflection.h"
#include "tests/render/SceneFrame.h"

namespace orv::render {
namespace {

using engine::Camera;
using engine::Color;
using engine::Color32;
using engine::Matrix4x4;
using engine::Vector3;
using engine::Vector4;

// Hand form: X' = X - 2 (n . X + d) n.
Vector3 Mirrored(const Vector3& x, const Vector3& n, float d) {
    return x - n * (2.0f * (Vector3::Dot(n, x) + d));
}

TEST(WaterReflectionMatrix, MirrorsPointsThroughThePlane) {
    struct Case {
        Vector3 normal;
        float d;
        Vector3 point;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0, 1, 0}, -1, {3, 5, 2}, {3, -3, 2}},
        {{0, 1, 0}, 0, {-1, -2, 4}, {-1, 2, 4}},
        {{0.6f, 0.8f, 0}, 0.5f, {1, 2, 3}, Mirrored({1, 2, 3}, {0.6f, 0.8f, 0}, 0.5f)},
        {{0, 0, 1}, 2, {0, 0, 0}, {0, 0, -4}},
    };
    for (const Case& c : cases) {
        const Matrix4x4 r =
            WaterReflection::CalculateReflectionMatrix({c.normal.x, c.normal.y, c.normal.z, c.d});
        const Vector3 got = r.MultiplyPoint(c.point);
        EXPECT_NEAR(c.expected.x, got.x, 1e-5f);
        EXPECT_NEAR(c.expected.y, got.y, 1e-5f);
        EXPECT_NEAR(c.expected.z, got.z, 1e-5f);
        EXPECT_EQ(Vector4(0, 0, 0, 1), r.GetRow(3));
    }
}

class WaterReflectionTest : public test::SceneFrame {
protected:
    void SetUp() override {
        SceneFrame::SetUp();
        main = MakeCamera("Main", {0, 3, -6}, {25, 0, 0});
        engine::Material* waterMaterial = Unlit(Color::white, "Scene/Water");
        waterMaterial->SetColor("_SkyColor", Color(0, 0, 1, 1));
        water = Place("Water", engine::Mesh::CreatePlane(20, 20), {}, waterMaterial,
                      WaterReflection::kWaterLayer)
                    ->GetSceneObject()
                    ->AddComponent<WaterReflection>();
        water->textureSize = 64;
        // Above the water: red, x -1.5..-0.5, y 0.5..1.5 at z 2. Below it:
        // green, x 1..2, y -1.5..-0.5.
        Place("Above", engine::Mesh::CreateQuad(1, 1), {-1, 1, 2}, Unlit(Color(1, 0, 0, 1)));
        Place("Below", engine::Mesh::CreateQuad(1, 1), {1.5f, -1, 2}, Unlit(Color(0, 1, 0, 1)));
    }

    Camera* main = nullptr;
    WaterReflection* water = nullptr;
};

TEST_F(WaterReflectionTest, TheWaterShowsTheMirroredWorldAboveItOnly) {
    player.Frame(0.02f);
    // The red quad's mirror image, seen in the water.
    EXPECT_EQ(Color32(255, 0, 0, 255), ScreenPixelAt(*main, {-1, -1, 2}));
    // Where the green quad under the water would show if it were mirrored
    // up: the clip plane cut it, so the sky shows.
    EXPECT_EQ(Color32(0, 0, 255, 255), ScreenPixelAt(*main, {1.5f, 1, 2}));
    EXPECT_EQ(Color32(0, 0, 255, 255), ScreenPixelAt(*main, {4, 0, 3}));
    // The red quad itself, above the water.
    EXPECT_EQ(Color32(255, 0, 0, 255), ScreenPixelAt(*main, {-1, 1, 2}));

    EXPECT_TRUE(engine::Shader::IsKeywordEnabled("USE_REFLECTION"));
    EXPECT_FALSE(engine::Shader::IsKeywordEnabled("IN_REFLECTION"));
    EXPECT_FALSE(WaterReflection::s_InsideWater());
    Camera* reflection = water->ReflectionCameraFor(*main);
    ASSERT_NE(nullptr, reflection);
    EXPECT_EQ("Water Refl Camera id" + std::to_string(water->GetInstanceID()) + " for " +
                  std::to_string(main->GetInstanceID()),
              reflection->GetSceneObject()->Name());
    EXPECT_FALSE(reflection->Enabled());
    EXPECT_EQ(~(1 << WaterReflection::kWaterLayer), reflection->cullingMask);
    // The reflection camera sees each point where the main one sees its mirror.
    const Vector3 p(0.5f, 2, 1);
    const Vector3 seen = reflection->worldToCameraMatrix().MultiplyPoint(p);
    const Vector3 mirrored = main->worldToCameraMatrix().MultiplyPoint({0.5f, -2, 1});
    EXPECT_NEAR(mirrored.x, seen.x, 1e-4f);
    EXPECT_NEAR(mirrored.y, seen.y, 1e-4f);
    EXPECT_NEAR(mirrored.z, seen.z, 1e-4f);
    engine::Material* material =
        water->GetSceneObject()->GetComponent<engine::Renderer>()->sharedMaterial();
    EXPECT_EQ(water->reflectionTexture(), material->GetTexture("_ReflectionTex"));
}

TEST_F(WaterReflectionTest, ALitObjectReflectsItsCubeButNotInTheWater) {
    // The red quad becomes lit and fully reflective of a green cube.
    auto cube = std::make_shared<engine::Cubemap>(2);
    for (int face = 0; face < 6; ++face) {
        for (int i = 0; i < 4; ++i) {
            cube->SetPixel(static_cast<engine::CubemapFace>(face), i % 2, i / 2, Color(0, 1, 0, 1));
        }
    }
    engine::RenderSettings::defaultReflectionMode = engine::DefaultReflectionMode::Custom;
    engine::RenderSettings::customReflection = cube.get();
    engine::RenderSettings::SetAmbientLight(Color(1, 1, 1, 1));
    engine::Material* lit = Unlit(Color(1, 0, 0, 1), "Scene/Lightmapped");
    lit->SetFloat("_Reflectivity", 1.0f);
    Place("Shiny", engine::Mesh::CreateQuad(1, 1), {-1, 1, 1.9f}, lit);
    player.Frame(0.02f);
    // Seen directly it shows the cube; its mirror image, drawn inside the
    // reflection, shows its own colour.
    EXPECT_EQ(Color32(0, 255, 0, 255), ScreenPixelAt(*main, {-1, 1, 1.9f}));
    EXPECT_EQ(Color32(255, 0, 0, 255), ScreenPixelAt(*main, {-1, -1, 1.9f}));
    engine::RenderSettings::Reset();
}

TEST_F(WaterReflectionTest, ANewTextureSizeRemakesTheTextureAndKeepsTheCamera) {
    player.Frame(0.02f);
    Camera* reflection = water->ReflectionCameraFor(*main);
    water->textureSize = 32;
    player.Frame(0.02f);
    ASSERT_NE(nullptr, water->reflectionTexture());
    EXPECT_EQ(32, water->reflectionTexture()->Width());
    EXPECT_EQ(reflection, water->ReflectionCameraFor(*main));
    EXPECT_EQ(1, water->reflectionCameraCount());
    EXPECT_EQ(Color32(255, 0, 0, 255), ScreenPixelAt(*main, {-1, -1, 2}));
}

TEST_F(WaterReflectionTest, WithoutReflectionTheWaterIsPlainAndTheKeywordOff) {
    water->useReflection = false;
    engine::Shader::EnableKeyword("USE_REFLECTION");
    player.Frame(0.02f);
    EXPECT_FALSE(engine::Shader::IsKeywordEnabled("USE_REFLECTION"));
    EXPECT_EQ(Color32(255, 255, 255, 255), ScreenPixelAt(*main, {-1, -1, 2}));
    EXPECT_EQ(0, water->reflectionCameraCount());
}

TEST_F(WaterReflectionTest, DisablingDropsTheTextureAndCameras) {
    player.Frame(0.02f);
    Camera* reflection = water->ReflectionCameraFor(*main);
    ASSERT_NE(nullptr, reflection);
    const engine::Ref<Camera> watch(reflection);
    water->SetEnabled(false);
    player.Frame(0.02f);
    EXPECT_EQ(nullptr, water->reflectionTexture());
    EXPECT_EQ(0, water->reflectionCameraCount());
    EXPECT_FALSE(watch);
}

TEST_F(WaterReflectionTest, ASecondWaterInsideTheReflectionIsSkipped) {
    // A second surface on a layer the reflection draws.
    engine::Material* second = Unlit(Color::white, "Scene/Water");
    auto* inner = Place("Inner", engine::Mesh::CreatePlane(2, 2), {-1, 0.2f, 2}, second)
                      ->GetSceneObject()
                      ->AddComponent<WaterReflection>();
    inner->textureSize = 16;
    player.Frame(0.02f);
    // The main camera sees both; neither made a camera for the other's
    // reflection camera.
    EXPECT_EQ(1, water->reflectionCameraCount());
    EXPECT_EQ(1, inner->reflectionCameraCount());
    EXPECT_EQ(nullptr, inner->ReflectionCameraFor(*water->ReflectionCameraFor(*main)));
}

}  // namespace
}  // namespace orv::render
