// Typing into a field in a desktop window: real SDL text, composition and key
// events (SDL's dummy video driver) reach the engine keyboard, and the shared
// keyboard wrapper turns them into the edit script the field applies.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/Screen.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/window/OnScreenKeyboard.h"
#include "engine/window/Window.h"
#include "platform/keyboard/KeyboardWrapper.h"
#include "toolkit/UIInput.h"

namespace orv {
namespace {

const std::string kE = "\xC3\xA9";       // é
const std::string kNi = "\xE4\xBD\xA0";  // 你

class DesktopTypingTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string error;
        window = engine::Window::Open(
            {.title = "typing", .width = 64, .height = 48, .glContext = false}, error);
        ASSERT_TRUE(window) << error;
        KeyboardWrapper::Instance()->SetDesktopInput(true);
        toolkit::UIInput::SetKeyboardOpener([](const std::string& text, int type) {
            return KeyboardWrapper::Open(text, type).get();
        });
        input = engine::SceneObject::Create("Input")->AddComponent<toolkit::UIInput>();
        input->onSubmit.Add([this] { ++submits; });
        input->SetValue("ok");
        input->SetSelected(true);
    }
    void TearDown() override {
        toolkit::UIInput::SetKeyboardOpener(nullptr);
        KeyboardWrapper::Instance()->SetDesktopInput(false);
        window.reset();
        engine::Screen::Reset();
    }

    // Pumps what was pushed; the frame's updates apply it.
    void Step() {
        window->PumpEvents();
        player.Frame(0.02f);
    }
    static void PushText(const std::string& text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, text.c_str(), sizeof(event.text.text) - 1);
        SDL_PushEvent(&event);
    }
    static void PushComposition(const std::string& text) {
        SDL_Event event{};
        event.type = SDL_TEXTEDITING;
        std::strncpy(event.edit.text, text.c_str(), sizeof(event.edit.text) - 1);
        event.edit.start = static_cast<int>(text.size());
        SDL_PushEvent(&event);
    }
    static void PushKey(SDL_Keycode key) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.keysym.sym = key;
            SDL_PushEvent(&event);
        }
    }

    engine::Player player;
    std::shared_ptr<engine::Window> window;
    toolkit::UIInput* input = nullptr;
    int submits = 0;
};

TEST_F(DesktopTypingTest, TypedComposedAndDeletedTextReachesTheField) {
    // The entry runs on the engine keyboard, which starts over the field's
    // text; the window takes text input while it is open.
    ASSERT_NE(engine::OnScreenKeyboard::current(), nullptr);
    EXPECT_EQ(engine::OnScreenKeyboard::current()->text, "ok");
    Step();
    EXPECT_EQ(input->value(), "ok");
    EXPECT_TRUE(SDL_IsTextInputActive());

    PushText("h" + kE);
    Step();
    EXPECT_EQ(input->value(), "okh" + kE);
    EXPECT_EQ(input->cursorPosition(), 4);

    // A composition is shown selected, then replaced by what it commits.
    PushComposition("ni");
    Step();
    EXPECT_EQ(input->value(), "okh" + kE + "ni");
    EXPECT_EQ(input->selectionStart(), 4);
    EXPECT_EQ(input->selectionEnd(), 6);
    PushComposition("");
    PushText(kNi);
    Step();
    EXPECT_EQ(input->value(), "okh" + kE + kNi);
    EXPECT_EQ(input->selectionStart(), 5);
    EXPECT_EQ(input->selectionEnd(), 5);

    // Backspace takes whole characters, the field's own ones too.
    PushKey(SDLK_BACKSPACE);
    PushKey(SDLK_BACKSPACE);
    Step();
    EXPECT_EQ(input->value(), "okh");
    PushKey(SDLK_BACKSPACE);
    PushKey(SDLK_BACKSPACE);
    Step();
    EXPECT_EQ(input->value(), "o");

    // Return ends the entry and keeps it.
    PushText("!");
    PushKey(SDLK_RETURN);
    Step();
    EXPECT_EQ(input->value(), "o!");
    EXPECT_FALSE(input->isSelected());
    EXPECT_EQ(submits, 1);
    Step();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(DesktopTypingTest, EscapeEndsTheEntryWithoutItsChange) {
    PushText("xyz");
    Step();
    EXPECT_EQ(input->value(), "okxyz");
    PushKey(SDLK_ESCAPE);
    Step();
    EXPECT_EQ(input->value(), "ok");
    EXPECT_FALSE(input->isSelected());
    EXPECT_EQ(submits, 0);
}

TEST_F(DesktopTypingTest, FinishingTheCompositionEntersItAsItStands) {
    PushComposition("ni");
    Step();
    input->ForceFinishComposing();
    Step();
    EXPECT_EQ(input->value(), "okni");
    EXPECT_EQ(input->selectionStart(), 4);
    EXPECT_EQ(input->selectionEnd(), 4);
    EXPECT_EQ(engine::OnScreenKeyboard::current()->text, "okni");
}

}  // namespace
}  // namespace orv
