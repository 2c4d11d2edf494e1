#pragma once
// The emulated device's screen. Class-wide, as the platform's own is; tests
// and the program set it. Main thread only.

namespace orv::engine {

// Values of Screen::sleepTimeout besides a number of seconds.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Screen {
public:
    static constexpr int NeverSleep = SleepTimeout::NeverSleep;

    // Pixels.
    static int width;
    static int height;
    // Dots per inch.
    static float dpi;
    // Seconds without input before the screen dims, or a SleepTimeout value.
    static int sleepTimeout;
    static bool fullScreen;

    static void SetResolution(int newWidth, int newHeight, bool newFullScreen) {
        width = newWidth;
        height = newHeight;
        fullScreen = newFullScreen;
    }
    // Back to the defaults: a 1920 x 1080 phone held landscape.
    static void Reset();
};

}  // namespace orv::engine
