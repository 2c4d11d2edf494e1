// The emulated screen: its size in pixels (a window's resize changes it),
// density, sleep timeout and full-screen flag.

#include "engine/Screen.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/TextureSizeArg.h"

namespace orv {

// Everything here works on static members of Screen, so scripts and C++ share one state. The
// getters are lambdas that read the member when called, and so give the new width and height after
// a resize.
void BindScreen(bind::Registry& registry) {
    using engine::Screen;
    // The two sleepTimeout constants share the property's int range with real second counts, so a
    // script assigns either a number such as 30 or one of the names.
    registry.StaticClass("Screen", "The device's screen.")
        .Constant("NeverSleep", engine::SleepTimeout::NeverSleep,
                  "sleepTimeout: the screen never dims.")
        .Constant("SystemSetting", engine::SleepTimeout::SystemSetting,
                  "sleepTimeout: the device's own setting.")
        .StaticReadOnly(
            "width", [] { return Screen::width; }, "Width in pixels.")
        .StaticReadOnly(
            "height", [] { return Screen::height; }, "Height in pixels.")
        .StaticReadOnly(
            "dpi", [] { return Screen::dpi; }, "Dots per inch.")
        .StaticProperty(
            "sleepTimeout", [] { return Screen::sleepTimeout; },
            [](int seconds) { Screen::sleepTimeout = seconds; },
            "Seconds without input before the screen dims, or NeverSleep or SystemSetting.")
        .StaticProperty(
            "fullScreen", [] { return Screen::fullScreen; },
            [](bool on) { Screen::fullScreen = on; }, "Whether the game fills the screen.")
        .Static(
            "SetResolution",
            [](int width, int height, bool fullScreen) {
                // The screen is a render target of that size.
                RequireTextureSize(width, height);
                // Reached only once RequireTextureSize has returned, so the size is checked before
                // any screen state changes. A width of 0, for example, lies below the allowed
                // minimum of 1.
                Screen::SetResolution(width, height, fullScreen);
            },
            "Sets the size in pixels (each side 1 to the device's maxTextureSize) and the "
            "full-screen flag.");
}

}  // namespace orv
