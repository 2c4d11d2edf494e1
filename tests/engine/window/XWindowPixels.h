#pragma once
// Reads what the X server shows in an SDL window (Xlib stays in the .cpp: its
// macros clash with engine names).

#include <cstddef>
#include <vector>

#include "engine/math/Color.h"

struct SDL_Window;

namespace orv::engine {

struct XPixels {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;  // rows from the bottom, as the screen's
    Color32 At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Empty when the window is not on X11.
XPixels ReadWindow(SDL_Window* window);

}  // namespace orv::engine
