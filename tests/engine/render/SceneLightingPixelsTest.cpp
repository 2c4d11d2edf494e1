// The lit scene shader through a camera's frame: lightmaps with their
// scale-offset and shadow masks, light probes and ambient light for
// renderers without a lightmap, the reflection cube, and fog by distance.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/RenderSettings.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Cubemap.h"
#include "engine/render/LightProbes.h"
#include "engine/render/LightmapSettings.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv::engine {
namespace {

constexpr int kSide = 64;
constexpr float kY00 = 0.282095f;  // the constant term of the basis
constexpr float kY1 = 0.488603f;   // the linear terms

::testing::AssertionResult Near(Color32 want, Color32 got, int tolerance = 3) {
    if (std::abs(want.r - got.r) <= tolerance && std::abs(want.g - got.g) <= tolerance &&
        std::abs(want.b - got.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "want (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b) << "), got ("
           << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ")";
}

std::shared_ptr<Texture2D> Columns(const std::vector<Color32>& columns) {
    const int width = static_cast<int>(columns.size());
    auto texture = std::make_shared<Texture2D>(width, 1);
    for (int x = 0; x < width; ++x) {
        texture->SetPixel(x, 0, columns[static_cast<std::size_t>(x)]);
    }
    texture->Apply();
    return texture;
}

// A camera at the origin looking down +z into a 64x64 target, and lit
// quads in front of it (facing it: their normals point at -z).
class SceneLightingPixelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RenderSettings::Reset();
        LightmapSettings::Reset();
        target = std::make_shared<RenderTexture>(kSide, kSide, 24);
        auto* camera = SceneObject::Create("Camera")->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color(0, 0, 0, 1);
        camera->fieldOfView = 60.0f;
        camera->targetTexture = target;
        lit = std::make_shared<Material>(Shader::Find("Scene/Lightmapped"));
    }
    void TearDown() override {
        RenderSettings::Reset();
        LightmapSettings::Reset();
        Shader::ResetGlobals();
    }

    MeshRenderer* Quad(const Vector3& position, float size) {
        SceneObject* object = SceneObject::Create("Quad");
        object->GetTransform()->SetPosition(position);
        meshes.push_back(Mesh::CreateQuad(size, size));
        object->AddComponent<MeshFilter>()->SetSharedMesh(meshes.back().get());
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(lit.get());
        return renderer;
    }
    Color32 Pixel(int x = kSide / 2, int y = kSide / 2) {
        player.Frame(0.02f);
        return target->GetPixel32(x, y);
    }

    Player player;
    std::shared_ptr<RenderTexture> target;
    std::shared_ptr<Material> lit;
    std::vector<std::shared_ptr<Mesh>> meshes;
};

TEST_F(SceneLightingPixelsTest, ALightmappedRendererShowsItsAreaOfTheLightmapTimesTheMask) {
    auto lightmap =
        Columns({{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}});
    auto mask = Columns({{255, 0, 0, 255}, {255, 0, 0, 255}, {128, 0, 0, 255}, {255, 0, 0, 255}});
    LightmapSettings::lightmaps = {{lightmap.get(), {}, {}}, {lightmap.get(), {}, mask.get()}};
    lit->SetColor("_Color", Color(1, 1, 1, 1));
    MeshRenderer* quad = Quad({0, 0, 2}, 4);
    // The quad's area is the third column.
    quad->lightmapIndex = 0;
    quad->lightmapScaleOffset = {0.25f, 1, 0.5f, 0};
    EXPECT_TRUE(Near({0, 0, 255, 255}, Pixel()));
    // The same area under slot 1's mask, which halves it there.
    quad->lightmapIndex = 1;
    EXPECT_TRUE(Near({0, 0, 128, 255}, Pixel()));
    // The mesh's own lightmap coordinates come first, placed the same way:
    // 1.5 lands in the fourth column.
    meshes.back()->uv2.assign(4, Vector2(1.5f, 0.5f));
    quad->lightmapIndex = 0;
    EXPECT_TRUE(Near({255, 255, 0, 255}, Pixel()));
    // The material's tint multiplies the lightmap.
    lit->SetColor("_Color", Color(0.5f, 1, 1, 1));
    EXPECT_TRUE(Near({128, 255, 0, 255}, Pixel()));
    // A slot that is not installed lights it by the ambient colour.
    quad->lightmapIndex = 5;
    RenderSettings::SetAmbientLight(Color(0.5f, 0.25f, 0, 1));
    EXPECT_TRUE(Near({64, 64, 0, 255}, Pixel()));
}

TEST_F(SceneLightingPixelsTest, WithoutALightmapTheNearestProbeLightsItByItsNormal) {
    RenderSettings::SetAmbientLight(Color(0, 0, 1, 1));
    MeshRenderer* quad = Quad({0, 0, 3}, 4);
    EXPECT_TRUE(Near({0, 0, 255, 255}, Pixel()));

    // A warm probe (red 0.5 from every side) beside the quad, and a far one
    // whose green light comes from -z, the side the quad faces.
    auto probes = std::make_shared<LightProbes>();
    SphericalHarmonicsL2 warm{};
    warm[0] = 0.5f / kY00;
    SphericalHarmonicsL2 front{};
    front[2 * 3 + 1] = -1.0f / kY1;  // green, L10 (z)
    probes->positions = {{0, 0, 3}, {0, 0, 40}};
    probes->bakedProbes = {warm, front};
    LightmapSettings::lightProbes = probes.get();
    EXPECT_TRUE(Near({128, 0, 0, 255}, Pixel()));

    // Moved near the far probe it takes its light, which depends on where
    // it faces: turned around, its normal points at +z and gets none.
    quad->GetTransform()->SetPosition({0, 0, 30});
    EXPECT_TRUE(Near({0, 255, 0, 255}, Pixel()));
    quad->GetTransform()->SetLocalEulerAngles({0, 180, 0});
    EXPECT_TRUE(Near({0, 0, 0, 255}, Pixel()));

    // A renderer that uses no probes is lit by the ambient colour.
    quad->lightProbeUsage = LightProbeUsage::Off;
    EXPECT_TRUE(Near({0, 0, 255, 255}, Pixel()));
}

TEST_F(SceneLightingPixelsTest, FogTintsTheFarObjectMoreThanTheNearOne) {
    RenderSettings::SetAmbientLight(Color(1, 1, 1, 1));
    lit->SetColor("_Color", Color(0, 0, 1, 1));
    // The near quad fills the left half of the view, the far one the right.
    Quad({-1, 0, 2}, 2);
    Quad({10, 0, 20}, 20);
    const int left = kSide / 4;
    const int right = kSide * 3 / 4;
    EXPECT_TRUE(Near({0, 0, 255, 255}, Pixel(right)));

    RenderSettings::fog = true;
    RenderSettings::fogColor = Color(1, 0, 0, 1);
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 0;
    RenderSettings::fogEndDistance = 40;
    const Color32 nearPixel = Pixel(left);
    const Color32 farPixel = Pixel(right);
    // Linear: the fog's share is the distance over 40 (the far pixel is
    // 20.87 away).
    EXPECT_GT(nearPixel.b, 230);
    EXPECT_LT(nearPixel.r, 25);
    EXPECT_NEAR(farPixel.r, 255 * 20.87 / 40, 8);
    EXPECT_NEAR(farPixel.b, 255 * (1 - 20.87 / 40), 8);

    // Exponential: e^(-0.05 * 20.87) = 0.352 of the object's colour is left.
    RenderSettings::fogMode = FogMode::Exponential;
    RenderSettings::fogDensity = 0.05f;
    EXPECT_NEAR(Pixel(right).b, 255 * 0.352, 8);
    // Squared: e^(-(0.05 * 20.87)^2) = 0.337.
    RenderSettings::fogMode = FogMode::ExponentialSquared;
    EXPECT_NEAR(Pixel(right).b, 255 * 0.337, 8);
    RenderSettings::fog = false;
    EXPECT_TRUE(Near({0, 0, 255, 255}, Pixel(right)));
}

TEST_F(SceneLightingPixelsTest, TheCustomCubeReflectsExceptInsideAReflection) {
    RenderSettings::SetAmbientLight(Color(1, 1, 1, 1));
    lit->SetColor("_Color", Color(0.5f, 0.5f, 0.5f, 1));
    Quad({0, 0, 3}, 4);
    // Each face its own colour; the quad faces -z, so the view down +z
    // bounces back to the -Z face.
    auto cube = std::make_shared<Cubemap>(4);
    const Color faces[] = {{1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 1, 1},
                           {1, 0, 1, 1}, {1, 1, 1, 1}, {0, 1, 0, 1}};
    for (int face = 0; face < 6; ++face) {
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                cube->SetPixel(static_cast<CubemapFace>(face), x, y, faces[face]);
            }
        }
    }
    RenderSettings::defaultReflectionMode = DefaultReflectionMode::Custom;
    RenderSettings::customReflection = cube.get();
    // Not reflective by default.
    EXPECT_TRUE(Near({128, 128, 128, 255}, Pixel()));
    lit->SetFloat("_Reflectivity", 1.0f);
    EXPECT_TRUE(Near({0, 255, 0, 255}, Pixel()));
    RenderSettings::reflectionIntensity = 0.5f;
    EXPECT_TRUE(Near({0, 128, 0, 255}, Pixel()));

    // A reflection pass leaves reflections out.
    Shader::EnableKeyword("IN_REFLECTION");
    EXPECT_TRUE(Near({128, 128, 128, 255}, Pixel()));
    Shader::DisableKeyword("IN_REFLECTION");
    EXPECT_TRUE(Near({0, 128, 0, 255}, Pixel()));
    // A face changed after upload shows.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            cube->SetPixel(CubemapFace::NegativeZ, x, y, Color(0, 0, 1, 1));
        }
    }
    EXPECT_TRUE(Near({0, 0, 128, 255}, Pixel()));
    // The skybox reflection mode ignores the custom cube.
    RenderSettings::defaultReflectionMode = DefaultReflectionMode::Skybox;
    EXPECT_TRUE(Near({128, 128, 128, 255}, Pixel()));
}

}  // namespace
}  // namespace orv::engine
