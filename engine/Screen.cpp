/*
 * Defines the class-wide screen fields and fills them before main by calling Reset from a static
 * initialiser in this namespace.
 */
#include "engine/Screen.h"

namespace orv::engine {

int Screen::width;
int Screen::height;
float Screen::dpi;
int Screen::sleepTimeout;
bool Screen::fullScreen;

namespace {
const bool kInitialised = (Screen::Reset(), true);
}  // namespace

void Screen::Reset() {
    width = 1920;
    height = 1080;
    dpi = 420.0f;
    sleepTimeout = SleepTimeout::SystemSetting;
    fullScreen = true;
}

}  // namespace orv::engine
