/*
 * Brings up an SDL window with an optional GL context and turns SDL's events into calls on Input,
 * Screen, OnScreenKeyboard and Application. Open does the setup, and after that the caller pumps:
 * PumpEvents drains the queue through HandleEvent, then samples the accelerometer and matches
 * SDL's text input to the on-screen keyboard. Each resource is recorded in a member once acquired,
 * so the destructor can undo a half-finished Open as well as a complete one.
 */
#include "engine/window/Window.h"

#include <SDL2/SDL.h>

#include <cmath>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/window/OnScreenKeyboard.h"
#include "engine/window/SdlKeys.h"

namespace orv::engine {

std::shared_ptr<Window> Window::Open(const Options& options, std::string& error) {
    std::shared_ptr<Window> window(new Window());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Set only after SDL_InitSubSystem succeeded, so the destructor's quit call pairs with a real
    // init.
    window->_videoInitialised = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.glContext) {
        // SDL reads these attributes when it creates the window and the context, so they have to
        // be set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        flags |= SDL_WINDOW_OPENGL;
    }
    const int width = options.width > 0 ? options.width : Screen::width;
    const int height = options.height > 0 ? options.height : Screen::height;
    window->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window->_window) {
        error = SDL_GetError();
        // Returning null releases the last reference, and the destructor then quits the video
        // subsystem. SDL's error text is copied first, before any of that cleanup runs.
        return nullptr;
    }
    if (options.glContext) {
        // Creating the context also makes it current on this thread, which SDL_GL_SetSwapInterval
        // below depends on.
        window->_glContext = SDL_GL_CreateContext(window->_window);
        if (!window->_glContext) {
            error = SDL_GetError();
            return nullptr;
        }
        // Presenting waits for the display, as a phone's does.
        SDL_GL_SetSwapInterval(1);
    }
    // The drawable is measured rather than assumed: on a display with two pixels per point, an 800
    // by 600 window gives a 1600 by 1200 screen.
    Screen::SetResolution(window->PixelWidth(), window->PixelHeight(), Screen::fullScreen);
    window->SyncTextInput();
    window->OpenAccelerometer();
    return window;
}

void Window::OpenAccelerometer() {
    // Desktops usually have no sensors; failing here costs nothing.
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
        return;
    }
    _sensorInitialised = true;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            // The first accelerometer wins. If it fails to open, the member stays null and
            // ReadAccelerometer does nothing.
            _accelerometer = SDL_SensorOpen(i);
            return;
        }
    }
}

// A failed read leaves Input's previous acceleration in place instead of reporting zeros. A
// reading of 9.80665 on one axis becomes 1.
void Window::ReadAccelerometer() {
    float values[3] = {0, 0, 0};
    if (_accelerometer &&
        SDL_SensorGetData(static_cast<SDL_Sensor*>(_accelerometer), values, 3) == 0) {
        // SDL gives m/s^2; the engine counts in units of gravity.
        Input::SetAcceleration({values[0] / SDL_STANDARD_GRAVITY, values[1] / SDL_STANDARD_GRAVITY,
                                values[2] / SDL_STANDARD_GRAVITY});
    }
}

// Teardown runs from dependents to what they depend on: the sensor before its subsystem, the
// context before the window, the window before video.
Window::~Window() {
    if (_accelerometer) {
        SDL_SensorClose(static_cast<SDL_Sensor*>(_accelerometer));
    }
    if (_sensorInitialised) {
        SDL_QuitSubSystem(SDL_INIT_SENSOR);
    }
    if (_glContext) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_glContext));
    }
    if (_window) {
        SDL_DestroyWindow(_window);
    }
    if (_videoInitialised) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

int Window::PixelWidth() const {
    int width = 0;
    SDL_GetWindowSizeInPixels(_window, &width, nullptr);
    return width;
}

int Window::PixelHeight() const {
    int height = 0;
    SDL_GetWindowSizeInPixels(_window, nullptr, &height);
    return height;
}

void* Window::GetProcAddress(const char* name) const {
    return _glContext ? SDL_GL_GetProcAddress(name) : nullptr;
}

void Window::MakeCurrent() {
    if (_glContext) {
        SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_glContext));
    }
}

void Window::Swap() {
    if (_glContext) {
        SDL_GL_SwapWindow(_window);
    }
}

// Pixels per window point, taken from the widths and used for both axes: 1600 pixels over 800
// points gives 2. A width of zero points gives 1, which avoids dividing by zero.
float Window::MouseScale() const {
    int points = 0;
    SDL_GetWindowSize(_window, &points, nullptr);
    return points > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(points) : 1.0f;
}

void Window::SyncTextInput() {
    // The input method runs only while a text field has the keyboard open.
    const bool wanted = OnScreenKeyboard::visible();
    // Calls SDL only when the state differs, so an input method in use is not restarted on each
    // pump. SDL can have text input on as soon as video is up, which is why Open syncs too.
    if (wanted != static_cast<bool>(SDL_IsTextInputActive())) {
        wanted ? SDL_StartTextInput() : SDL_StopTextInput();
    }
}

void Window::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        HandleEvent(event);
    }
    ReadAccelerometer();
    // Comes after the event loop, so a change in the keyboard's visibility made by a handler takes
    // effect in the same call.
    SyncTextInput();
}

void Window::HandleEvent(const SDL_Event& event) {
    // SDL counts rows from the top in window points; the screen counts pixels
    // from the bottom.
    auto screenPoint = [this](int x, int y) {
        // With a screen 1200 pixels high and a scale of 2, point (10, 10) becomes (20, 1199 - 20)
        // = (20, 1179), and y = 0 gives the top row, 1199.
        const float scale = MouseScale();
        return Vector2(static_cast<float>(x) * scale,
                       static_cast<float>(Screen::height - 1) - static_cast<float>(y) * scale);
    };
    switch (event.type) {
        case SDL_QUIT:
            Application::Quit();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !_mouseDown) {
                _mouseDown = true;
                Input::BeginTouch(0, screenPoint(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion without the left button held is hovering, which has no counterpart in touch
            // input.
            if (_mouseDown) {
                Input::MoveTouch(0, screenPoint(event.motion.x, event.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // After a focus loss has cancelled the touch, _mouseDown is false and a late button-up
            // is ignored, so a cancelled touch is not ended as well.
            if (event.button.button == SDL_BUTTON_LEFT && _mouseDown) {
                _mouseDown = false;
                Input::EndTouch(0, screenPoint(event.button.x, event.button.y));
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped for both Input and the keyboard: holding Backspace deletes
            // once.
            if (event.key.repeat) {
                break;
            }
            const KeyCode key = KeyCodeFromSdl(event.key.keysym.sym);
            const bool down = event.type == SDL_KEYDOWN;
            if (key != KeyCode::None) {
                down ? Input::PressKey(key) : Input::ReleaseKey(key);
            }
            OnScreenKeyboard* keyboard = OnScreenKeyboard::current();
            // An editing key reaches the keyboard in addition to Input, not instead of it. Keypad
            // Enter submits too, since the key table maps it to Return.
            if (down && keyboard && keyboard->active) {
                if (key == KeyCode::Backspace) {
                    keyboard->Backspace();
                } else if (key == KeyCode::Return) {
                    keyboard->Submit();
                } else if (key == KeyCode::Escape) {
                    keyboard->Cancel();
                }
            }
            break;
        }
        case SDL_TEXTINPUT:
            if (OnScreenKeyboard* keyboard = OnScreenKeyboard::current()) {
                keyboard->CommitText(event.text.text);
            }
            break;
        case SDL_TEXTEDITING:
            if (OnScreenKeyboard* keyboard = OnScreenKeyboard::current()) {
                keyboard->SetComposition(event.edit.text, event.edit.start);
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // The event's size is in window points.
                const float scale = MouseScale();
                // Rounding keeps a product such as 1199.9999 from losing a pixel. The height
                // stored here is also the one screenPoint flips later mouse rows against.
                Screen::SetResolution(
                    static_cast<int>(std::lround(static_cast<float>(event.window.data1) * scale)),
                    static_cast<int>(std::lround(static_cast<float>(event.window.data2) * scale)),
                    Screen::fullScreen);
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && _mouseDown) {
                // The button may come up outside the window: the touch is gone.
                _mouseDown = false;
                Input::CancelTouch(0);
            }
            break;
        default:
            break;
    }
}

}  // namespace orv::engine
