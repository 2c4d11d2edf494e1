// The window's input on SDL's dummy video driver: real SDL events, pushed
// into SDL's queue, pumped by the window and seen by the engine a frame later.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/scene/Player.h"
#include "engine/window/OnScreenKeyboard.h"
#include "engine/window/Window.h"

namespace orv::engine {
namespace {

// Runs a real window without a display or a GL context. Tests push SDL events, then Step hands
// them to the engine.
class WindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the window opens, because SDL reads the variable when its video system
        // starts.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string error;
        window =
            Window::Open({.title = "test", .width = 64, .height = 48, .glContext = false}, error);
        ASSERT_TRUE(window) << error;
        // Takes in whatever opening the window queued, so those events do not mix with a test's
        // own.
        window->PumpEvents();
    }
    void TearDown() override {
        window.reset();
        Screen::Reset();
        // Screen and Application are global, so a quit or resize from one test would otherwise
        // reach the next.
        Application::quitRequested = false;
    }

    // Pumps what was pushed and runs the frame that takes it in.
    void Step() {
        // Pumping comes first, so that the frame below sees these events as its new input.
        window->PumpEvents();
        player.Frame(0.02f);
    }
    static void PushMouse(Uint32 type, int x, int y) {
        // Zeroed so that unset fields have known values. SDL copies the event into its queue, so a
        // local is enough.
        SDL_Event event{};
        event.type = type;
        // Motion and button events use different members of the SDL_Event union, so each kind
        // fills its own.
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
            event.motion.state = SDL_BUTTON_LMASK;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        SDL_PushEvent(&event);
    }
    static void PushKey(Uint32 type, SDL_Keycode key, int repeat = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = key;
        // A nonzero repeat marks a press made by holding the key down.
        event.key.repeat = static_cast<Uint8>(repeat);
        SDL_PushEvent(&event);
    }
    static void PushText(Uint32 type, const char* text, int start = 0) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_TEXTINPUT) {
            // Copying one byte less than the zeroed array leaves a terminator even for text that
            // is too long.
            std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
        } else {
            std::strncpy(event.edit.text, text, sizeof(event.edit.text) - 1);
            event.edit.start = start;
        }
        SDL_PushEvent(&event);
    }

    Player player;
    std::shared_ptr<Window> window;
};

TEST_F(WindowInput, TheWindowSetsTheScreenAndItsResizesChangeIt) {
    EXPECT_EQ(64, Screen::width);
    EXPECT_EQ(48, Screen::height);
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    event.window.data1 = 100;
    event.window.data2 = 30;
    SDL_PushEvent(&event);
    Step();
    EXPECT_EQ(100, Screen::width);
    EXPECT_EQ(30, Screen::height);

    // Cleared because the members share storage, and the resize data would otherwise remain in the
    // quit event.
    event = SDL_Event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    Step();
    EXPECT_TRUE(Application::quitRequested);
}

TEST_F(WindowInput, TheMouseIsTouchZeroFromTheBottomLeft) {
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Step();
    ASSERT_EQ(1, Input::touchCount());
    EXPECT_EQ(TouchPhase::Began, Input::GetTouch(0).phase);
    EXPECT_EQ(0, Input::GetTouch(0).fingerId);
    // SDL counts y down from the top and the engine up from the bottom: 48 - 1 - 20 = 27.
    EXPECT_EQ(Vector2(10, 27), Input::GetTouch(0).position);

    PushMouse(SDL_MOUSEMOTION, 14, 17);
    Step();
    EXPECT_EQ(TouchPhase::Moved, Input::GetTouch(0).phase);
    // The new y is 48 - 1 - 17 = 30, so the touch moved 14 - 10 = 4 right and 30 - 27 = 3 up.
    EXPECT_EQ(Vector2(4, 3), Input::GetTouch(0).deltaPosition);

    PushMouse(SDL_MOUSEBUTTONUP, 14, 17);
    Step();
    EXPECT_EQ(TouchPhase::Ended, Input::GetTouch(0).phase);
    // Motion with no button held is no touch.
    PushMouse(SDL_MOUSEMOTION, 1, 1);
    // PushMouse marks the left button as held in each motion event, so it is the earlier release
    // that must keep this one from becoming a touch.
    Step();
    EXPECT_EQ(0, Input::touchCount());
}

TEST_F(WindowInput, KeysBecomeTheEngineKeyCodes) {
    PushKey(SDL_KEYDOWN, SDLK_DOWN);
    PushKey(SDL_KEYDOWN, SDLK_SPACE);
    PushKey(SDL_KEYDOWN, SDLK_q);
    PushKey(SDL_KEYDOWN, SDLK_CAPSLOCK);  // no engine code: ignored
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::DownArrow));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Q));

    PushKey(SDL_KEYDOWN, SDLK_DOWN, 1);  // auto-repeat is no new press
    PushKey(SDL_KEYUP, SDLK_SPACE);
    PushKey(SDL_KEYDOWN, SDLK_UP);
    Step();
    // The key stays held from the first frame, but the repeated press must not count as a new one.
    EXPECT_TRUE(Input::GetKey(KeyCode::DownArrow));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::DownArrow));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::UpArrow));
}

TEST_F(WindowInput, TextAndCompositionGoToTheOpenKeyboard) {
    PushText(SDL_TEXTINPUT, "x");  // no keyboard open: nowhere to go
    Step();
    EXPECT_EQ(nullptr, OnScreenKeyboard::current());

    auto keyboard = OnScreenKeyboard::Open("ab");
    Step();
    // The window turns on SDL's text input once it finds a keyboard open.
    EXPECT_TRUE(SDL_IsTextInputActive());
    PushText(SDL_TEXTEDITING, "ni", 2);
    Step();
    // Composed text is kept apart from the entry until the input method commits it.
    EXPECT_EQ("ab", keyboard->text);
    EXPECT_EQ("ni", keyboard->composition);
    EXPECT_EQ(2, keyboard->compositionCursor);
    PushKey(SDL_KEYDOWN, SDLK_BACKSPACE);  // the input method edits its own text
    // One character in three UTF-8 bytes. Had the Backspace before it reached the entry, the
    // result would start with a single "a".
    PushText(SDL_TEXTINPUT, "\xE4\xBD\xA0");
    Step();
    EXPECT_EQ("ab\xE4\xBD\xA0", keyboard->text);
    EXPECT_EQ("", keyboard->composition);

    // Backspace takes the whole character, Return ends the entry.
    PushKey(SDL_KEYDOWN, SDLK_BACKSPACE);
    // Both keys are handled in order within one pump: the three bytes go first, then the entry
    // ends as "ab".
    PushKey(SDL_KEYDOWN, SDLK_RETURN);
    Step();
    EXPECT_EQ("ab", keyboard->text);
    EXPECT_TRUE(keyboard->done);
    EXPECT_FALSE(keyboard->wasCanceled);
    // Ending the entry also turns SDL's text input off in the same step.
    EXPECT_FALSE(SDL_IsTextInputActive());

    // Opened with these arguments, the keyboard takes Return as a line break and stays open, so
    // Escape is what ends it. The text typed so far is kept even though the entry is canceled.
    keyboard = OnScreenKeyboard::Open("c", 0, false, true);
    PushKey(SDL_KEYDOWN, SDLK_RETURN);
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    Step();
    EXPECT_EQ("c\n", keyboard->text);
    EXPECT_TRUE(keyboard->wasCanceled);
}

}  // namespace
}  // namespace orv::engine
