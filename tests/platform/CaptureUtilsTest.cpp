/*
 * Captures what cameras draw and checks the resulting image, the file stored under the data path,
 * and the digest and bytes given to the callback. The fixture sets up a small screen with a red
 * background camera and an overlay camera, and the tests decode the PNG or JPEG output to compare
 * single pixels. Camera captures finish within the call, while a screen capture waits until
 * RenderCameras presents a frame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/OrvDef.h"
#include "engine/Screen.h"
#include "engine/assets/Shader.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderPhase.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "platform/CaptureUtils.h"
#include "platform/OrvUtils.h"
#include "tests/platform/SdkFixture.h"

namespace orv {

namespace {

namespace fs = std::filesystem;
using engine::Camera;
using engine::CameraClearFlags;
using engine::Color;
using engine::Color32;
using engine::Rect;

class CaptureUtilsTest : public test::SdkFixture {
protected:
    void SetUp() override {
        Boot();
        // The small fixed size gives the full-screen captures known dimensions, 64 by 32.
        engine::Screen::SetResolution(64, 32, false);
        background = MakeCamera("Background", CameraClearFlags::SolidColor, Color(1, 0, 0, 1));
        // This camera clears depth only, so its green background must never appear. Captures that
        // include it stay red.
        overlay = MakeCamera("Overlay", CameraClearFlags::Depth, Color(0, 1, 0, 1));
    }
    // The screen size is global state and would otherwise carry over into later tests.
    void TearDown() override { engine::Screen::Reset(); }

    static Camera* MakeCamera(const char* name, CameraClearFlags flags, const Color& color) {
        auto* camera = engine::SceneObject::Create(name)->AddComponent<Camera>();
        camera->clearFlags = flags;
        camera->backgroundColor = color;
        return camera;
    }

    struct Result {
        int calls = 0;
        std::string md5;
        // Stays empty when the callback reports that there was no capture, which differs from a
        // capture of zero bytes.
        std::optional<engine::Bytes> bytes;
    };
    // The delegate keeps a reference, so the Result must outlive any callback made through it.
    CaptureUtils::CaptureDelegate Into(Result& result) {
        return [&result](const std::string& md5, const std::optional<engine::Bytes>& bytes) {
            ++result.calls;
            result.md5 = md5;
            result.bytes = bytes;
        };
    }
    // A file that cannot be opened gives an empty array rather than an error.
    static engine::Bytes ReadData(const std::string& name) {
        std::ifstream in(fs::path(OrvDef::DataPath()) / name, std::ios::binary);
        return engine::Bytes(std::istreambuf_iterator<char>(in), {});
    }

    Camera* background = nullptr;
    Camera* overlay = nullptr;
};

TEST_F(CaptureUtilsTest, PngCaptureIsStoredWithItsDigest) {
    Result result;
    // The null entry in the camera list must be skipped without disturbing the cameras around it.
    CaptureUtils::CapturePNG(Rect(8, 4, 8, 4), {background, nullptr, overlay}, 24, "shots/a.png",
                             Into(result));

    // The callback has already run when CapturePNG returns, so no frame has to be rendered first.
    ASSERT_EQ(1, result.calls);
    ASSERT_TRUE(result.bytes.has_value());
    EXPECT_EQ(*result.bytes, ReadData("shots/a.png"));
    // The digest is taken over the encoded PNG, not the raw pixels, and is 32 hexadecimal
    // characters long.
    EXPECT_EQ(OrvUtils::CalcMD5(*result.bytes), result.md5);
    EXPECT_EQ(32u, result.md5.size());

    std::string error;
    auto image = engine::Texture2D::Decode(*result.bytes, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(8, image->Width());
    EXPECT_EQ(4, image->Height());
    // In an 8 by 4 image, (7, 3) is the last pixel of the last row, so the clear colour has to
    // fill the whole rectangle.
    EXPECT_EQ(Color32(255, 0, 0, 255), image->GetPixel32(7, 3));

    // The cameras point at the screen again; no target is left current.
    EXPECT_FALSE(background->targetTexture);
    EXPECT_FALSE(overlay->targetTexture);
    EXPECT_FALSE(engine::RenderTexture::active);
}

// The screen capture waits for the frame to be presented, takes the whole
// screen once, and leaves later frames alone.
TEST_F(CaptureUtilsTest, ScreenCaptureStoresTheNextPresentedFrameOnce) {
    CaptureUtils::CaptureScreenPNG("shots/screen.png");
    EXPECT_FALSE(fs::exists(fs::path(OrvDef::DataPath()) / "shots/screen.png"));

    engine::RenderPhase::RenderCameras();
    std::string error;
    auto image = engine::Texture2D::Decode(ReadData("shots/screen.png"), error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(64, image->Width());
    EXPECT_EQ(32, image->Height());
    EXPECT_EQ(Color32(255, 0, 0, 255), image->GetPixel32(40, 20));

    // With the first file removed, a capture that was still pending would show itself by writing
    // it again.
    fs::remove(fs::path(OrvDef::DataPath()) / "shots/screen.png");
    engine::RenderPhase::RenderCameras();
    EXPECT_FALSE(fs::exists(fs::path(OrvDef::DataPath()) / "shots/screen.png"));
}

TEST_F(CaptureUtilsTest, JpegCaptureDecodesToTheClearColour) {
    Result result;
    CaptureUtils::CaptureJPG(Rect(0, 0, 16, 8), {background}, 16, "a.jpg", Into(result));
    ASSERT_TRUE(result.bytes.has_value());
    // 0xFF 0xD8 is the marker that opens every JPEG stream.
    EXPECT_EQ(0xFF, (*result.bytes)[0]);
    EXPECT_EQ(0xD8, (*result.bytes)[1]);
    std::string error;
    auto image = engine::Texture2D::Decode(ReadData("a.jpg"), error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(16, image->Width());
    // JPEG has no alpha channel, so the image decodes to three channels.
    EXPECT_EQ(engine::TextureFormat::RGB24, image->Format());
    // The compression is lossy, so red is checked against a range and not for exactly 255, 0, 0.
    EXPECT_GT(image->GetPixel32(3, 3).r, 240);
    EXPECT_LT(image->GetPixel32(3, 3).g, 16);
}

TEST_F(CaptureUtilsTest, AnEmptyCaptureCallsBackWithNothingAndWritesNothing) {
    Result result;
    CaptureUtils::CapturePNG(Rect(0, 0, 0, 0), {background}, 24, "empty.png", Into(result));
    // The callback still runs once for an empty rectangle, so a caller waiting for it is not left
    // hanging.
    EXPECT_EQ(1, result.calls);
    EXPECT_EQ("", result.md5);
    EXPECT_FALSE(result.bytes.has_value());
    EXPECT_FALSE(fs::exists(fs::path(OrvDef::DataPath()) / "empty.png"));
    // No callback is fine too.
    CaptureUtils::CaptureJPG(Rect(0, 0, 4, 4), {background}, 24, "b.jpg", nullptr);
    EXPECT_TRUE(fs::exists(fs::path(OrvDef::DataPath()) / "b.jpg"));
}

TEST_F(CaptureUtilsTest, CameraCaptureActivatesTheCamerasAndReadsTheRectangle) {
    // The capture switches an inactive camera's object on and leaves it on afterwards.
    background->GetSceneObject()->SetActive(false);
    auto texture = OrvUtils::CameraCapture({background, overlay}, Rect(2, 2, 5, 3), 10, 10);
    EXPECT_TRUE(background->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(5, texture->Width());
    EXPECT_EQ(3, texture->Height());
    EXPECT_EQ(Color32(255, 0, 0, 255), texture->GetPixel32(4, 2));
    EXPECT_FALSE(background->targetTexture);

    // Outside the target reads clear.
    auto partly = OrvUtils::CameraCapture({background}, Rect(8, 8, 4, 4), 10, 10);
    EXPECT_EQ(Color32(255, 0, 0, 255), partly->GetPixel32(1, 1));
    EXPECT_EQ(Color32(0, 0, 0, 0), partly->GetPixel32(3, 3));

    auto png = OrvUtils::EncodeToPNG(texture.get());
    engine::Texture2D loaded;
    EXPECT_TRUE(OrvUtils::Texture2DLoadImg(&loaded, png));
    EXPECT_EQ(5, loaded.Width());
    // Bytes that are not an image, a null texture and a null source are all reported through the
    // return value.
    EXPECT_FALSE(OrvUtils::Texture2DLoadImg(&loaded, engine::Bytes{0, 1}));
    EXPECT_FALSE(OrvUtils::Texture2DLoadImg(nullptr, png));
    EXPECT_TRUE(OrvUtils::EncodeToPNG(nullptr).empty());
}

TEST_F(CaptureUtilsTest, ACapturedPngHoldsWhatTheCamerasDrew) {
    // A blue quad over the left half of the background camera's view.
    auto material = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Texture"));
    material->SetColor("_Color", Color::blue);
    auto mesh = engine::Mesh::CreateQuad(20, 20, 1.0f, 0.5f);
    engine::SceneObject* quad = engine::SceneObject::Create("Quad");
    quad->GetTransform()->SetPosition({0, 0, 5});
    quad->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh.get());
    quad->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material.get());

    Result result;
    CaptureUtils::CapturePNG(Rect(0, 0, 64, 32), {background}, 24, "shots/quad.png", Into(result));
    ASSERT_TRUE(result.bytes.has_value());
    // The digest passed to the callback also matches the stored file, so both hold the same bytes.
    EXPECT_EQ(OrvUtils::CalcMD5(ReadData("shots/quad.png")), result.md5);
    std::string error;
    auto image = engine::Texture2D::Decode(*result.bytes, error);
    ASSERT_TRUE(image) << error;
    // The quad ends in the middle of the 64-pixel width, at 32. Column 10 is therefore blue, and
    // column 54 shows the red background.
    EXPECT_EQ(Color32(0, 0, 255, 255), image->GetPixel32(10, 16));
    EXPECT_EQ(Color32(255, 0, 0, 255), image->GetPixel32(54, 16));
}

}  // namespace

}  // namespace orv
