// The desktop window's mouse as the toolkit's touch: real SDL events on
// SDL's dummy video driver, pumped by the window, reach the widgets where
// they are drawn.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "UIFixture.h"
#include "engine/window/Window.h"
#include "toolkit/UIButton.h"

namespace orv::toolkit {
namespace {

class WindowMouseTest : public test::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string error;
        window = engine::Window::Open(
            {.title = "test", .width = kWidth, .height = kHeight, .glContext = false}, error);
        ASSERT_TRUE(window) << error;
        window->PumpEvents();
    }
    void TearDown() override {
        window.reset();
        UIFixture::TearDown();
    }

    // A left click at a UI point, in the window's own coordinates (rows
    // from the top), pumped as the shell does after each frame.
    void Click(float x, float y) {
        const int wx = static_cast<int>(x + kWidth / 2.0f);
        const int wy = kHeight - 1 - static_cast<int>(y + kHeight / 2.0f);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = wx;
            event.button.y = wy;
            SDL_PushEvent(&event);
            window->PumpEvents();
            Frame();
        }
        Frame();
    }

    std::shared_ptr<engine::Window> window;
};

TEST_F(WindowMouseTest, AClickOnAButtonClicksItAndItsMirrorImageDoesNot) {
    // Above the centre, so a flipped row would miss it.
    UITexture* face = Block("Button", 30, 14, 24, 12, {255, 255, 255, 255});
    face->raycastTarget = true;
    int clicks = 0;
    face->GetSceneObject()->AddComponent<UIButton>()->onClick.Add([&] { ++clicks; });
    Frame();

    Click(32, 16);
    EXPECT_EQ(clicks, 1);
    Click(32, -16);
    Click(-32, 16);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace orv::toolkit
