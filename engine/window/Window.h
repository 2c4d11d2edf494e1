#pragma once
// A desktop window for `orv run --window` (SDL2): the screen the game draws
// into, and the source of its input. The mouse is touch 0 (began while the
// left button is down, moved, ended), keys become the engine's key codes,
// text input and composition go to the on-screen keyboard, a resize sets
// Screen's size (in pixels) and closing the window asks the application to
// quit. The window's size in pixels is the screen's. The render device draws
// into it once handed the window (RenderDevice::UseWindow). A device with an
// accelerometer reports it as Input's acceleration. Main thread only;
// one window at a time.

#include <memory>
#include <string>

#include "engine/render/RenderDevice.h"

struct SDL_Window;
union SDL_Event;

namespace orv::engine {

class Window final : public WindowPresenter {
public:
    struct Options {
        std::string title = "orv";
        // In pixels of the drawable area.
        int width = 0;
        int height = 0;
        // With an OpenGL ES 3.0 context current on this thread; without one
        // the window only carries input (SDL's dummy driver has no GL).
        bool glContext = true;
    };

    // Null with SDL's reason in `error` when no window can be made.
    static std::shared_ptr<Window> Open(const Options& options, std::string& error);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Hands every event since the last call to the engine (the input is
    // queued, so the next frame's input phase sees it).
    void PumpEvents();
    bool HasGlContext() const { return _glContext != nullptr; }
    // A GL ES entry point of the window's context, for the render device.
    void* GetProcAddress(const char* name) const;
    int PixelWidth() const;
    int PixelHeight() const;

    // WindowPresenter.
    PixelRect DrawableSize() const override { return {0, 0, PixelWidth(), PixelHeight()}; }
    void MakeCurrent() override;
    // Shows what was drawn into the window's default framebuffer.
    void Swap() override;

private:
    Window() = default;
    void HandleEvent(const SDL_Event& event);
    void SyncTextInput();
    void OpenAccelerometer();
    void ReadAccelerometer();
    float MouseScale() const;

    SDL_Window* _window = nullptr;
    void* _glContext = nullptr;
    bool _videoInitialised = false;
    bool _mouseDown = false;
    // SDL_Sensor of the first accelerometer, when the device has one.
    void* _accelerometer = nullptr;
    bool _sensorInitialised = false;
};

}  // namespace orv::engine
