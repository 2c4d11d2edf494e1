// Cameras drawing scene renderers through the player's frame, read back as
// pixels of the screen or of a camera's target.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/Screen.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/assets/CreatedAssets.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/ReadPixels.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/ConsoleCapture.h"

namespace orv::engine {
namespace {

// With the orthographic cameras below, the 64 rows show two world units, so one unit is 32 pixels
// and the 96 columns show three units.
constexpr int kWidth = 96;
constexpr int kHeight = 64;

// Gives each case its own Player and a small screen of known size. A case builds its scene with
// the helpers, calls Frame to have it drawn, and only then reads pixels. The helpers hand
// renderers raw material pointers, so the case itself keeps the shared_ptr while its frames run.
class CameraPixelsTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetResolution(kWidth, kHeight, false); }
    // The screen size is static state that outlives the fixture, so it is put back for the tests
    // that follow.
    void TearDown() override { Screen::Reset(); }

    // Clears to opaque black, so a pixel nothing covered has a known value. orthographicSize is
    // half the view's height and has no effect on the perspective cameras.
    Camera* MakeCamera(const Vector3& position, bool orthographic = false) {
        SceneObject* object = SceneObject::Create("Camera");
        object->GetTransform()->SetPosition(position);
        auto* camera = object->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color(0, 0, 0, 1);
        camera->orthographic = orthographic;
        camera->orthographicSize = 1.0f;
        return camera;
    }

    std::shared_ptr<Material> Colored(const char* shader, const Color& color) {
        auto material = std::make_shared<Material>(Shader::Find(shader));
        material->SetColor("_Color", color);
        return material;
    }

    // The position is the quad's centre: size 0.8 at x = -0.5 spans -0.9 to -0.1. The material
    // stays the caller's to keep alive, while the mesh is kept by the fixture.
    MeshRenderer* MakeQuad(const char* name, const Vector3& position, Material* material,
                           float size = 1.0f) {
        SceneObject* object = SceneObject::Create(name);
        object->GetTransform()->SetPosition(position);
        object->AddComponent<MeshFilter>()->SetSharedMesh(QuadMesh(size));
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(material);
        return renderer;
    }

    // The vector owns the mesh, so the returned pointer holds until the fixture goes. Later calls
    // may reallocate the vector, but that moves the shared_ptrs and not the meshes.
    engine::Mesh* QuadMesh(float size) {
        _meshes.push_back(engine::Mesh::CreateQuad(size, size));
        return _meshes.back().get();
    }

    // The screen's pixel.
    static Color32 ScreenPixel(int x, int y) {
        // Copies a one-pixel rectangle of the screen into a one-pixel texture. The coordinates
        // agree with WorldToScreenPoint, y growing upward, so projected points can be passed in
        // once cut to whole numbers. It reads whatever the last frame left.
        Texture2D one(1, 1);
        ReadPixels(one, Rect(static_cast<float>(x), static_cast<float>(y), 1, 1), 0, 0);
        return one.GetPixel32(0, 0);
    }

    Player _player;
    std::vector<std::shared_ptr<engine::Mesh>> _meshes;
};

TEST_F(CameraPixelsTest, AMeshRendererAppearsWhereTheProjectionPutsIt) {
    Camera* camera = MakeCamera({0, 0, 0});
    auto red = Colored("Unlit/Texture", Color::red);
    // Four units wide around (1, 0.5), the quad spans x -1 to 3 and y -1.5 to 2.5, the two corners
    // projected below. Being off centre on both axes, it would show a mirrored picture.
    MeshRenderer* quad = MakeQuad("Quad", {1, 0.5f, 10}, red.get(), 4.0f);
    _player.Frame(0.02f);

    EXPECT_TRUE(quad->isVisible());
    const Vector3 low = camera->WorldToScreenPoint({-1, -1.5f, 10});
    const Vector3 high = camera->WorldToScreenPoint({3, 2.5f, 10});
    // The inner samples sit about two pixels in from each side, so the rectangle has to be wide
    // enough for them not to cross over.
    ASSERT_LT(low.x + 4, high.x - 4);
    // Two pixels in from each corner of the predicted rectangle, then out.
    const int x0 = static_cast<int>(std::ceil(low.x)) + 2;
    const int y0 = static_cast<int>(std::ceil(low.y)) + 2;
    const int x1 = static_cast<int>(std::floor(high.x)) - 2;
    const int y1 = static_cast<int>(std::floor(high.y)) - 2;
    for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}) {
        EXPECT_EQ(ScreenPixel(x, y), Color32(255, 0, 0, 255)) << x << "," << y;
    }
    // Moving 4 from a point two pixels inside lands about two pixels outside, which leaves room
    // for rounding at the edge.
    for (auto [x, y] : {std::pair{x0 - 4, y0}, {x1 + 4, y0}, {x0, y1 + 4}, {x1, y0 - 4}}) {
        EXPECT_EQ(ScreenPixel(x, y), Color32(0, 0, 0, 255)) << x << "," << y;
    }
}

// A white frame first, then one where the camera leaves part or all of the
// screen undrawn: that part is black, not the white of the frame before.
TEST_F(CameraPixelsTest, WhatNoCameraDrawsThisFrameIsBlack) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything and get
        // the camera as their argument.
        void (*change)(Camera&);
        Color32 left;
    };
    const Color32 white(255, 255, 255, 255);
    const Color32 black(0, 0, 0, 255);
    // Only the half-screen viewport keeps its left half white, because that camera still clears
    // its own part. The other two changes leave both halves black.
    const Case cases[] = {
        {"half-screen viewport", [](Camera& c) { c.rect = Rect(0, 0, 0.5f, 1); }, white},
        {"camera disabled", [](Camera& c) { c.SetEnabled(false); }, black},
        {"depth-only clear", [](Camera& c) { c.clearFlags = CameraClearFlags::Depth; }, black},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Camera* camera = MakeCamera({0, 0, 0});
        camera->backgroundColor = Color::white;
        _player.Frame(0.02f);
        // Without this the black expected after the change would prove nothing, as the pixel might
        // not have been white before.
        ASSERT_EQ(ScreenPixel(kWidth * 3 / 4, kHeight / 2), white);
        test.change(*camera);
        _player.Frame(0.02f);
        EXPECT_EQ(ScreenPixel(kWidth / 4, kHeight / 2), test.left);
        EXPECT_EQ(ScreenPixel(kWidth * 3 / 4, kHeight / 2), black);
        // Each case makes its own camera; one left behind would go on clearing the screen to white
        // during the next case.
        Object::DestroyImmediate(camera->GetSceneObject());
    }
}

TEST_F(CameraPixelsTest, AParticleDrawsAsABillboardWhereTheCameraProjectsIt) {
    Camera* camera = MakeCamera({0, 0, 0});
    // The camera is turned so that a quad lying along the world axes would no longer face it,
    // which tells a billboard from a plain quad.
    camera->GetTransform()->SetEulerAngles({0, 10, 0});
    SceneObject* object = SceneObject::Create("Spark");
    object->GetTransform()->SetPosition({2, 0.5f, 10});
    auto* system = object->AddComponent<ParticleSystem>();
    system->playOnAwake = false;
    // With no shape and no speed the particle stays at the object's position, so its pixel can be
    // worked out from the transform alone.
    system->shape = ParticleShape::None;
    system->startSpeed = 0.0f;
    system->startSize = 1.5f;
    system->startColor = Color::green;
    auto* renderer = object->AddComponent<ParticleSystemRenderer>();
    system->Emit(1);
    _player.Frame(0.02f);

    EXPECT_TRUE(renderer->isVisible());
    const Vector3 at = camera->WorldToScreenPoint({2, 0.5f, 10});
    const int x = static_cast<int>(at.x);
    const int y = static_cast<int>(at.y);
    EXPECT_EQ(ScreenPixel(x, y), Color32(0, 255, 0, 255));
    // The quad faces the turned camera: its edges stay square on screen.
    const Vector3 edge =
        camera->WorldToScreenPoint(Vector3(2, 0.5f, 10) + camera->GetTransform()->Right() * 0.75f);
    // Half the particle's width in pixels: 0.75 is half of startSize 1.5, measured along the
    // camera's own right axis.
    const int half = static_cast<int>(edge.x - at.x);
    // The samples lie 2 pixels either side of the edge, so a smaller half would put the inner one
    // at the centre and show little.
    ASSERT_GT(half, 3);
    // Near the upper right corner, the same distance in x and y, which is covered only if the quad
    // is as high as it is wide on screen.
    EXPECT_EQ(ScreenPixel(x + half - 2, y + half - 2), Color32(0, 255, 0, 255));
    EXPECT_EQ(ScreenPixel(x + half + 2, y), Color32(0, 0, 0, 255));
    EXPECT_EQ(ScreenPixel(x, y - half - 2), Color32(0, 0, 0, 255));

    // This has to remove the particle already alive and not merely end emission, as the very next
    // frame must be black.
    system->Stop(true, true);
    _player.Frame(0.02f);
    EXPECT_EQ(ScreenPixel(x, y), Color32(0, 0, 0, 255));
}

TEST_F(CameraPixelsTest, ATransparentSpriteBlendsOverAnOpaqueQuad) {
    MakeCamera({0, 0, -5}, true);
    auto blue = Colored("Unlit/Texture", Color::blue);
    MakeQuad("Back", {0, 0, 1}, blue.get(), 4.0f);
    auto white = std::make_shared<Texture2D>(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            white->SetPixel(x, y, Color::white);
        }
    }
    white->Apply();
    // Four pixels at four per unit make a sprite one unit wide, 32 pixels around the screen's
    // centre.
    auto sprite = Sprite::Create(white.get(), Rect(0, 0, 4, 4), {0.5f, 0.5f}, 4.0f);
    auto* front = SceneObject::Create("Front")->AddComponent<SpriteRenderer>();
    front->SetSprite(sprite.get());
    front->color = Color(1, 0, 0, 0.5f);
    _player.Frame(0.02f);
    const Color32 mixed = ScreenPixel(kWidth / 2, kHeight / 2);
    // Red at alpha 0.5 over opaque blue leaves half of each: 255 * 0.5 = 127.5, with a tolerance
    // of 2 for rounding.
    EXPECT_NEAR(mixed.r, 128, 2);
    EXPECT_EQ(mixed.g, 0);
    EXPECT_NEAR(mixed.b, 127, 2);
}

TEST_F(CameraPixelsTest, SortingOrderBeatsDistanceAndTheCullingMaskSkipsALayer) {
    Camera* camera = MakeCamera({0, 0, -5}, true);
    auto red = Colored("Unlit/Transparent Colored", Color::red);
    auto green = Colored("Unlit/Transparent Colored", Color::green);
    // Nearer, but drawn first by its lower sorting order: green covers it.
    MakeQuad("Near", {0, 0, 0}, red.get(), 4.0f)->sortingOrder = 0;
    MakeQuad("Far", {0, 0, 3}, green.get(), 4.0f)->sortingOrder = 1;
    _player.Frame(0.02f);
    EXPECT_EQ(ScreenPixel(kWidth / 2, kHeight / 2), Color32(0, 255, 0, 255));

    SceneObject::Find("Far")->SetLayer(8);
    // Every bit but layer 8's stays set, so only the far quad drops out and the red one it covered
    // shows.
    camera->cullingMask = ~(1 << 8);
    _player.Frame(0.02f);
    EXPECT_EQ(ScreenPixel(kWidth / 2, kHeight / 2), Color32(255, 0, 0, 255));
}

TEST_F(CameraPixelsTest, ARenderTextureCamerasPixelsShowWhenBlittedToTheScreen) {
    auto target = std::make_shared<RenderTexture>(32, 32, 24);
    target->SetName("Offscreen");
    Camera* offscreen = MakeCamera({0, 0, -5}, true);
    offscreen->targetTexture = target;
    // Cameras of lower depth draw first, so the target is filled before the main camera's callback
    // copies it.
    offscreen->depth = -1;
    offscreen->cullingMask = 1 << 9;
    auto yellow = Colored("Unlit/Texture", Color::yellow);
    MakeQuad("Seen", {0, 0, 0}, yellow.get(), 1.0f)->GetSceneObject()->SetLayer(9);
    Camera* main = MakeCamera({0, 0, -5}, true);
    // The main camera draws no layer at all, so any yellow on the screen must have come through
    // the blit.
    main->cullingMask = 0;
    // The log is shared by all tests in the process; clearing it makes the count below cover this
    // frame only.
    Graphics::ClearLog();
    int blits = 0;
    // Captures by reference, so the counter and the target must stay in scope for as long as
    // frames run with this callback.
    main->onRenderImage = [&](RenderTexture& source, RenderTexture* destination) {
        ++blits;
        (void)source;
        Graphics::Blit(target.get(), destination);
    };
    _player.Frame(0.02f);
    EXPECT_EQ(blits, 1);
    ASSERT_EQ(Graphics::Log().size(), 1u);
    EXPECT_EQ(Graphics::Log()[0].kind, "Blit");
    EXPECT_EQ(Graphics::Log()[0].source, "Offscreen");
    EXPECT_EQ(target->GetPixel32(16, 16), Color32(Color::yellow));
    // The offscreen camera's 2x2-unit view is stretched over the screen.
    EXPECT_EQ(ScreenPixel(kWidth / 2, kHeight / 2), Color32(Color::yellow));
    // The quad fills the middle half of the target, which becomes columns 24 to 72 and rows 16 to
    // 48 of the screen. This corner shows the target's black background.
    EXPECT_EQ(ScreenPixel(2, 2), Color32(0, 0, 0, 255));
}

TEST_F(CameraPixelsTest, DestroyedCreatedAssetsInUseAreFreedByTheFramesEnd) {
    // Assets scripts make (a camera's render texture, a quad's material, its
    // mesh and texture) used to stay in memory, and on the device, until 64
    // more had been made. Each is freed at the end of the frame that destroys
    // it, and the frames after it draw without it.
    auto keep = [](auto asset) {
        std::weak_ptr<Object> weak = asset;
        CreatedAssets::Keep(std::move(asset));
        return weak;
    };
    Camera* offscreen = MakeCamera({0, 0, -5}, true);
    auto target = keep(std::make_shared<RenderTexture>(32, 32, 24));
    offscreen->targetTexture = static_cast<RenderTexture*>(target.lock().get());
    auto texture = keep(std::make_shared<Texture2D>(4, 4));
    auto material = keep(Colored("Unlit/Texture", Color::yellow));
    // The temporary from lock() ends with this statement; the raw pointer stays good because
    // CreatedAssets still holds the asset.
    auto* mat = static_cast<Material*>(material.lock().get());
    mat->SetMainTexture(static_cast<Texture2D*>(texture.lock().get()));
    auto mesh = keep(Mesh::CreateQuad(1, 1));
    MeshRenderer* quad = MakeQuad("Quad", {0, 0, 0}, mat);
    quad->GetSceneObject()->GetComponent<MeshFilter>()->SetSharedMesh(
        static_cast<Mesh*>(mesh.lock().get()));
    _player.Frame(0.02f);
    // Each asset is destroyed while its user still refers to it: the camera its target, the
    // material its texture, the quad its material and mesh. The frame in the loop therefore has to
    // cope with the loss as well as free the asset.
    for (auto* weak : {&target, &texture, &material, &mesh}) {
        Object::DestroyImmediate(weak->lock().get());
        EXPECT_FALSE(weak->expired()) << "kept while the frame runs";
        _player.Frame(0.02f);
        EXPECT_TRUE(weak->expired());
    }
    _player.Frame(0.02f);
}

TEST_F(CameraPixelsTest, APropertyBlockRecoloursOneRendererOfASharedMaterial) {
    MakeCamera({0, 0, -5}, true);
    auto white = Colored("Unlit/Texture", Color::white);
    MeshRenderer* left = MakeQuad("Left", {-0.5f, 0, 0}, white.get(), 0.8f);
    MakeQuad("Right", {0.5f, 0, 0}, white.get(), 0.8f);
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color::cyan);
    left->SetPropertyBlock(block);
    _player.Frame(0.02f);
    const int y = kHeight / 2;
    // Half a unit is 16 pixels, so the samples fall on the quads' centres, columns 32 and 64.
    const int quarter = kHeight / 4;
    EXPECT_EQ(ScreenPixel(kWidth / 2 - quarter, y), Color32(0, 255, 255, 255));
    EXPECT_EQ(ScreenPixel(kWidth / 2 + quarter, y), Color32(255, 255, 255, 255));
    // The material itself is untouched.
    EXPECT_EQ(white->GetColor("_Color"), Color::white);
}

TEST_F(CameraPixelsTest, AnUnknownShaderDrawsMagentaAndWarnsOnce) {
    test::ConsoleCapture console;
    MakeCamera({0, 0, -5}, true);
    auto material = std::make_shared<Material>();
    std::string error;
    // Decoding succeeds although no shader has this name; the failure shows only as the fallback
    // colour and a warning. The console is captured from before this point, so a message from
    // either stage is counted.
    auto decoded = Material::Decode(R"({"shader": "Custom/Nowhere"})", error);
    ASSERT_TRUE(decoded) << error;
    MakeQuad("A", {-0.5f, 0, 0}, decoded.get(), 0.8f);
    MakeQuad("B", {0.5f, 0, 0}, decoded.get(), 0.8f);
    _player.Frame(0.02f);
    _player.Frame(0.02f);
    EXPECT_EQ(ScreenPixel(kWidth / 2 - kHeight / 4, kHeight / 2), Color32(255, 0, 255, 255));
    // Two quads over two frames use the material four times, yet the shader is reported once.
    EXPECT_EQ(console.Count("Custom/Nowhere"), 1);
}

TEST_F(CameraPixelsTest, ALineRendererDrawsAStripOfItsWidthFacingTheCamera) {
    MakeCamera({0, 0, -5}, true);
    auto* line = SceneObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(0, {-0.8f, 0, 0});
    line->SetPosition(1, {0.8f, 0, 0});
    line->startWidth = line->endWidth = 0.25f;
    line->startColor = line->endColor = Color::green;
    _player.Frame(0.02f);
    EXPECT_EQ(ScreenPixel(kWidth / 2, kHeight / 2), Color32(0, 255, 0, 255));
    // 0.25 units of a 2-unit view: 8 of 64 rows, 4 on each side.
    EXPECT_EQ(ScreenPixel(kWidth / 2, kHeight / 2 + 6), Color32(0, 0, 0, 255));
    // The line ends at x = -0.8, about column 22, so column 2 is well beyond it.
    EXPECT_EQ(ScreenPixel(2, kHeight / 2), Color32(0, 0, 0, 255));
}

TEST(Texture2DMemory, Alpha8KeepsOneBytePerPixelAndReadsWhite) {
    // The default format takes four bytes a pixel, 8192 here, against 2048 for Alpha8 at the same
    // size.
    EXPECT_EQ(Texture2D(64, 32).PixelMemory(), 64u * 32u * 4u);
    Texture2D alpha(64, 32, TextureFormat::Alpha8);
    EXPECT_EQ(alpha.PixelMemory(), 64u * 32u);
    std::vector<Color32> pixels(64 * 32, Color32(10, 20, 30, 40));
    pixels[1] = Color32(0, 0, 0, 200);
    // Only the alpha of each pixel is kept. The colour is dropped and reads back as white, so (10,
    // 20, 30, 40) returns as (255, 255, 255, 40).
    ASSERT_TRUE(alpha.SetPixels32(pixels));
    // One pixel for a texture of 2048 is refused, and the checks after it show that the earlier
    // contents stay as they were.
    EXPECT_FALSE(alpha.SetPixels32({Color32()})) << "the count must match";
    EXPECT_EQ(alpha.PixelMemory(), 64u * 32u);
    EXPECT_EQ(alpha.GetPixel32(1, 0), Color32(255, 255, 255, 200));
    EXPECT_EQ(alpha.GetPixels32()[0], Color32(255, 255, 255, 40));
    alpha.SetPixel(2, 0, Color(0, 0, 0, 1));
    EXPECT_EQ(alpha.GetPixel32(2, 0), Color32(255, 255, 255, 255));
}

TEST_F(CameraPixelsTest, TexturesReachTheDeviceOnApplyAndAlpha8DrawsWhite) {
    MakeCamera({0, 0, -5}, true);
    auto texture = std::make_shared<Texture2D>(2, 2, TextureFormat::Alpha8);
    for (int i = 0; i < 4; ++i) {
        // The colour given here is lost in an Alpha8 texture; if it were kept, the red sprite
        // below would come out darker than full red.
        texture->SetPixel(i % 2, i / 2, Color(0.2f, 0.4f, 0.6f, 1));
    }
    texture->Apply();
    EXPECT_EQ(texture->GetPixel32(0, 0), Color32(255, 255, 255, 255));
    auto sprite = Sprite::Create(texture.get(), Rect(0, 0, 2, 2), {0.5f, 0.5f}, 1.0f);
    auto* renderer = SceneObject::Create("Glyphs")->AddComponent<SpriteRenderer>();
    renderer->SetSprite(sprite.get());
    renderer->color = Color::red;
    _player.Frame(0.02f);
    EXPECT_EQ(ScreenPixel(kWidth / 2, kHeight / 2), Color32(255, 0, 0, 255));

    // Pixels set without Apply stay off the device until it comes.
    for (int i = 0; i < 4; ++i) {
        // With zero alpha the sprite disappears once uploaded, so the centre turning black marks
        // the frame in which Apply has taken effect.
        texture->SetPixel(i % 2, i / 2, Color(1, 1, 1, 0));
    }
    _player.Frame(0.02f);
    EXPECT_EQ(ScreenPixel(kWidth / 2, kHeight / 2), Color32(255, 0, 0, 255));
    texture->Apply();
    _player.Frame(0.02f);
    EXPECT_EQ(ScreenPixel(kWidth / 2, kHeight / 2), Color32(0, 0, 0, 255));
}

TEST_F(CameraPixelsTest, ABundleShaderDrawsWithTheBuiltInProgramItNames) {
    MakeCamera({0, 0, -5}, true);
    std::string error;
    // The material made from this shader sets no colour of its own, so the blue on screen is the
    // default the shader declares.
    auto shader = Shader::Decode(
        R"({"name": "Game/Tinted", "program": "Unlit/Texture", "colors": {"_Color": [0, 0, 1, 1]}})",
        error);
    ASSERT_TRUE(shader) << error;
    EXPECT_EQ(shader->Program(), DeviceProgram::Unlit);
    // Decoding also registers the shader under its name, and the lookup returns that same object
    // and not a copy.
    EXPECT_EQ(Shader::Find("Game/Tinted"), shader.get());
    auto material = std::make_shared<Material>(Shader::Find("Game/Tinted"));
    MakeQuad("Tinted", {0, 0, 0}, material.get(), 1.0f);
    _player.Frame(0.02f);
    EXPECT_EQ(ScreenPixel(kWidth / 2, kHeight / 2), Color32(0, 0, 255, 255));
    // Built-in names resolve without any bundle.
    EXPECT_EQ(Shader::Find("Hidden/Unlit/Transparent Colored 1")->Program(), DeviceProgram::UiClip);
    EXPECT_EQ(Shader::Find("No/Such/Shader"), nullptr);
}

TEST_F(CameraPixelsTest, ASkinnedMeshDrawsItsSharedMeshAndBakesItsPose) {
    MakeCamera({0, 0, -5}, true);
    auto red = Colored("Unlit/Texture", Color::red);
    auto* skinned = SceneObject::Create("Skin")->AddComponent<SkinnedMeshRenderer>();
    skinned->SetSharedMesh(QuadMesh(1.0f));
    skinned->SetSharedMaterial(red.get());
    _player.Frame(0.02f);
    EXPECT_EQ(ScreenPixel(kWidth / 2, kHeight / 2), Color32(255, 0, 0, 255));
    engine::Mesh baked;
    skinned->BakeMesh(baked);
    // The skin is given no bones and no pose, so baking has to return the shared mesh's vertices
    // and bounds unchanged.
    EXPECT_EQ(baked.vertices, skinned->sharedMesh()->vertices);
    EXPECT_EQ(baked.bounds, skinned->sharedMesh()->bounds);
}

TEST_F(CameraPixelsTest, MaterialsReadFromARendererAreItsOwnCopies) {
    MakeCamera({0, 0, -5}, true);
    auto shared = Colored("Unlit/Texture", Color::white);
    shared->SetName("Shared");
    MeshRenderer* a = MakeQuad("A", {-0.5f, 0, 0}, shared.get(), 0.8f);
    MeshRenderer* b = MakeQuad("B", {0.5f, 0, 0}, shared.get(), 0.8f);
    // The first read makes the renderer's own copy and later reads return that same one, so a
    // colour set on it lasts. The other renderer goes on using the shared material and stays
    // white.
    Material* own = a->material();
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(own, a->material());
    EXPECT_EQ(own->Name(), "Shared (Instance)");
    own->SetColor("_Color", Color::green);
    EXPECT_EQ(b->sharedMaterial(), shared.get());
    _player.Frame(0.02f);
    EXPECT_EQ(ScreenPixel(kWidth / 2 - kHeight / 4, kHeight / 2), Color32(0, 255, 0, 255));
    EXPECT_EQ(ScreenPixel(kWidth / 2 + kHeight / 4, kHeight / 2), Color32(255, 255, 255, 255));
}

// Renderers that draw with a built-in material when given none report it as
// their shared material (kept from Destroy: every renderer of the kind draws
// with it) and copy it for themselves on a read of `material`. Mesh and
// skinned renderers have none: they draw with the error fallback.
TEST_F(CameraPixelsTest, RenderersWithABuiltInDefaultReportTheMaterialTheyDrawWith) {
    orv::test::ConsoleCapture console;
    struct Case {
        const char* material;
        Renderer* (*make)();
    };
    const Case cases[] = {
        {"Sprites-Default",
         []() -> Renderer* { return SceneObject::Create("S")->AddComponent<SpriteRenderer>(); }},
        {"Default-Line",
         []() -> Renderer* { return SceneObject::Create("L")->AddComponent<LineRenderer>(); }},
        {"Default-Particle",
         []() -> Renderer* {
             return SceneObject::Create("P")->AddComponent<ParticleSystemRenderer>();
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.material);
        Renderer* a = test.make();
        Renderer* b = test.make();
        Material* builtin = a->sharedMaterial();
        ASSERT_NE(builtin, nullptr);
        EXPECT_EQ(builtin->Name(), test.material);
        EXPECT_EQ(b->sharedMaterial(), builtin);
        Material* own = a->material();
        EXPECT_EQ(own->Name(), std::string(test.material) + " (Instance)");
        // Once copied, the renderer's shared material is the copy too, while the second renderer
        // still reports the built-in one.
        EXPECT_EQ(a->sharedMaterial(), own);
        EXPECT_EQ(b->sharedMaterial(), builtin);

        Object::DestroyImmediate(builtin);
        // The immediate and the deferred destroy are both refused. The frame run after them gives
        // the deferred one its chance to act before the check.
        Object::Destroy(builtin);
        _player.Frame(0.02f);
        EXPECT_FALSE(builtin->Destroyed());
        EXPECT_EQ(test.make()->sharedMaterial(), builtin);
        Object::DestroyImmediate(own);
        EXPECT_TRUE(own->Destroyed()) << "a copy is an ordinary material";
    }
    // Three kinds of renderer with two refused calls each.
    EXPECT_EQ(console.Count("a built-in material cannot be destroyed"), 6);
    EXPECT_EQ(SceneObject::Create("M")->AddComponent<MeshRenderer>()->sharedMaterial(), nullptr);
    EXPECT_EQ(SceneObject::Create("K")->AddComponent<SkinnedMeshRenderer>()->sharedMaterial(),
              nullptr);
}

TEST_F(CameraPixelsTest, AReplacementShaderRedrawsMatchingTagsAndSkipsTheRest) {
    Camera* camera = MakeCamera({0, 0, -5}, true);
    auto opaque = Colored("Unlit/Texture", Color::red);
    auto transparent = Colored("Unlit/Transparent Colored", Color::green);
    MakeQuad("Opaque", {-0.5f, 0, 0}, opaque.get(), 0.8f);
    MakeQuad("Transparent", {0.5f, 0, 0}, transparent.get(), 0.8f);
    // "Hidden/Shadow" is opaque-tagged and flat black: casters draw as
    // shadows, the transparent quad is skipped.
    camera->backgroundColor = Color::white;
    // The tag named here is compared between each quad's own shader and the replacement. The red
    // quad matches and is redrawn black; the green one does not, so the white background shows in
    // its place.
    camera->SetReplacementShader(Shader::Find("Hidden/Shadow"), "RenderType");
    _player.Frame(0.02f);
    const int left = kWidth / 2 - kHeight / 4;
    const int right = kWidth / 2 + kHeight / 4;
    EXPECT_EQ(ScreenPixel(left, kHeight / 2), Color32(0, 0, 0, 255));
    EXPECT_EQ(ScreenPixel(right, kHeight / 2), Color32(255, 255, 255, 255));
    // The replacement lasts across frames until it is reset; after that both quads draw with their
    // own materials again.
    camera->ResetReplacementShader();
    _player.Frame(0.02f);
    EXPECT_EQ(ScreenPixel(left, kHeight / 2), Color32(255, 0, 0, 255));
    EXPECT_EQ(ScreenPixel(right, kHeight / 2), Color32(0, 255, 0, 255));
}

TEST_F(CameraPixelsTest, ReadingBackReadsOnlyWhatLiesInsideTargetAndTexture) {
    MakeCamera({0, 0, -5}, true)->backgroundColor = Color::blue;
    _player.Frame(0.02f);
    Texture2D texture(4, 4);
    // Rectangles far larger than anything, and placements far outside:
    // their corner lands on the texture's, far from the screen's pixels.
    EXPECT_TRUE(ReadPixels(texture, Rect(-1e12f, -1e12f, 3e12f, 3e12f), 0, 0));
    // The texture's pixel (3, 3) corresponds to a point near -1e12 on the screen, so nothing is
    // copied and it keeps its initial value.
    EXPECT_EQ(texture.GetPixel32(3, 3), Color32());
    // A placement at the limits of int: adding the rectangle's size to INT_MAX would overflow that
    // type, yet the call has to succeed and copy nothing.
    EXPECT_TRUE(ReadPixels(texture, Rect(0, 0, 4, 4), INT_MIN, INT_MAX));
    // Only the screen's last pixel, (95, 63), lies inside the rectangle. It lands on (2, 2), and
    // the rest of the rectangle is beyond the screen.
    EXPECT_TRUE(ReadPixels(texture, Rect(kWidth - 1, kHeight - 1, 4, 4), 2, 2));
    EXPECT_EQ(texture.GetPixel32(2, 2), Color32(0, 0, 255, 255));
}

TEST_F(CameraPixelsTest, DrawMeshDrawsForOneFrameAndForTheCameraItNames) {
    auto target = std::make_shared<RenderTexture>(16, 16, 24);
    Camera* other = MakeCamera({0, 0, -5}, true);
    other->targetTexture = target;
    Camera* main = MakeCamera({0, 0, -5}, true);
    auto red = Colored("Unlit/Texture", Color::red);
    auto mesh = engine::Mesh::CreateQuad(1, 1);
    mesh->SetName("Once");
    Graphics::ClearLog();
    // Queued before the frame and for the main camera only, so the other camera's target stays
    // black although its view would include the mesh.
    Graphics::DrawMesh(mesh.get(), Matrix4x4::identity, red.get(), 0, main);
    _player.Frame(0.02f);
    EXPECT_EQ(ScreenPixel(kWidth / 2, kHeight / 2), Color32(255, 0, 0, 255));
    EXPECT_EQ(target->GetPixel32(8, 8), Color32(0, 0, 0, 255));
    ASSERT_EQ(Graphics::Log().size(), 1u);
    EXPECT_EQ(Graphics::Log()[0].kind, "DrawMesh");
    EXPECT_EQ(Graphics::Log()[0].source, "Once");
    // The next frame does not draw it again.
    _player.Frame(0.02f);
    EXPECT_EQ(ScreenPixel(kWidth / 2, kHeight / 2), Color32(0, 0, 0, 255));
}

TEST_F(CameraPixelsTest, ATexturesFilterAndWrapModesDecideHowItIsSampled) {
    MakeCamera({0, 0, -5}, true);
    auto texture = std::make_shared<Texture2D>(2, 1);
    texture->SetPixel(0, 0, Color::red);
    texture->SetPixel(1, 0, Color::blue);
    texture->Apply();
    auto material = Colored("Unlit/Texture", Color::white);
    material->SetMainTexture(texture.get());
    // Two units wide: the texture stretches over the middle 64 columns.
    MeshRenderer* quad = MakeQuad("Quad", {0, 0, 0}, material.get(), 2.0f);
    // Column 42 is 26.5 of 64 columns into the quad, u = 0.41. That lies between the texel centres
    // 0.25 and 0.75, so smooth filtering mixes red and blue, while point sampling takes the red
    // half.
    const int x = kWidth / 2 - 6;
    _player.Frame(0.02f);
    const Color32 smooth = ScreenPixel(x, kHeight / 2);
    EXPECT_GT(smooth.r, 0);
    EXPECT_GT(smooth.b, 0);
    texture->filterMode = FilterMode::Point;
    _player.Frame(0.02f);
    EXPECT_EQ(ScreenPixel(x, kHeight / 2), Color32(255, 0, 0, 255));

    // Texture coordinates 0..2 repeat the pair twice when wrapping repeats.
    engine::Mesh* mesh = quad->GetComponent<MeshFilter>()->sharedMesh();
    // The coordinates are changed in place on the mesh, with no upload call, and the next frame
    // has to draw with them. Column 42 moves from u = 0.41 to 0.83, in the blue half.
    for (Vector2& uv : mesh->uv) {
        uv = uv * 2.0f;
    }
    _player.Frame(0.02f);
    EXPECT_EQ(ScreenPixel(x, kHeight / 2), Color32(0, 0, 255, 255));
    // Clamped, everything past 1 reads the last column.
    EXPECT_EQ(ScreenPixel(kWidth / 2 + 6, kHeight / 2), Color32(0, 0, 255, 255));
    // Column 54 now has u = 1.2. Clamping holds it at the blue edge, while repeating brings it
    // back to 0.2, which is red. Column 42 stays below 1 and is blue either way.
    texture->wrapMode = TextureWrapMode::Repeat;
    _player.Frame(0.02f);
    EXPECT_EQ(ScreenPixel(x, kHeight / 2), Color32(0, 0, 255, 255));
    EXPECT_EQ(ScreenPixel(kWidth / 2 + 6, kHeight / 2), Color32(255, 0, 0, 255));
}

}  // namespace
}  // namespace orv::engine
