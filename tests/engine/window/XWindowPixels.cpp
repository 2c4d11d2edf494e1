/*
 * Copies a window's pixels from the X server into an XPixels with the bottom row first, so they
 * compare directly with the engine's screen pixels.
 */
#include "tests/engine/window/XWindowPixels.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace orv::engine {

XPixels ReadWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo checks this version and fails if it isn't filled in first.
    SDL_VERSION(&info.version);
    XPixels out;
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return out;
    }
    Display* display = info.info.x11.display;
    // Waits until the server has handled the requests already sent on this connection, so the
    // image includes them.
    XSync(display, False);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, info.info.x11.window, &attributes);
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, attributes.width,
                              attributes.height, AllPlanes, ZPixmap);
    if (!image) {
        return out;
    }
    out.width = attributes.width;
    out.height = attributes.height;
    out.pixels.resize(static_cast<std::size_t>(out.width * out.height));
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            // XImage rows start at the top. With a height of 48, row 0 goes to row 47.
            out.pixels[static_cast<std::size_t>((out.height - 1 - y) * out.width + x)] =
                Color32(static_cast<std::uint8_t>((p >> 16) & 0xFF),
                        static_cast<std::uint8_t>((p >> 8) & 0xFF),
                        static_cast<std::uint8_t>(p & 0xFF), 255);
        }
    }
    XDestroyImage(image);
    return out;
}

}  // namespace orv::engine
