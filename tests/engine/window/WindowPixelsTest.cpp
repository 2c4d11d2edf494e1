// The window as the program uses it: the device draws into the window's GL ES
// context and presents, and the X server then holds the same pixels as the
// device's screen.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>

#include "engine/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/ReadPixels.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/window/Window.h"
#include "tests/engine/window/XWindowPixels.h"

namespace orv::engine {
namespace {

Color32 ScreenPixel(int x, int y) {
    Texture2D one(1, 1);
    ReadPixels(one, Rect(static_cast<float>(x), static_cast<float>(y), 1, 1), 0, 0);
    return one.GetPixel32(0, 0);
}

TEST(WindowPixels, TheWindowShowsTheFrameTheCamerasDrew) {
    std::string error;
    std::shared_ptr<Window> window =
        Window::Open({.title = "pixels", .width = 64, .height = 48}, error);
    ASSERT_TRUE(window) << error;
    ASSERT_EQ(64, Screen::width);
    RenderDevice::UseWindow(window);

    Player player;
    // A blue screen with a red right half from a second camera's viewport.
    auto* back = SceneObject::Create("Back")->AddComponent<Camera>();
    back->clearFlags = CameraClearFlags::SolidColor;
    back->backgroundColor = Color(0, 0, 1, 1);
    auto* half = SceneObject::Create("Half")->AddComponent<Camera>();
    half->clearFlags = CameraClearFlags::SolidColor;
    half->backgroundColor = Color(1, 0, 0, 1);
    half->rect = Rect(0.5f, 0, 0.5f, 1);
    half->depth = 1;
    player.Frame(0.02f);
    window->PumpEvents();

    SDL_Window* sdlWindow = SDL_GL_GetCurrentWindow();
    ASSERT_NE(nullptr, sdlWindow);
    const XPixels shown = ReadWindow(sdlWindow);
    ASSERT_EQ(64, shown.width);
    ASSERT_EQ(48, shown.height);
    for (auto [x, y] : {std::pair{2, 2}, {30, 45}, {33, 2}, {62, 45}}) {
        SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
        const Color32 drawn = ScreenPixel(x, y);
        const Color32 expected = x < 32 ? Color32(0, 0, 255, 255) : Color32(255, 0, 0, 255);
        EXPECT_EQ(expected, drawn);
        EXPECT_EQ(drawn, shown.At(x, y));
    }
}

}  // namespace
}  // namespace orv::engine
