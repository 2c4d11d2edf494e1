#pragma once
// `orv run --capture DIR [--capture-every N]`: after every Nth presented
// frame the screen is written to DIR as "frame_<number>.png" (the number
// is the frame count, zero-padded to six digits).

#include <filesystem>
#include <string>

#include "engine/Event.h"

namespace orv {

class ScreenCapture {
public:
    // Creates the folder; captures until destroyed. every < 1 counts as 1.
    ScreenCapture(std::filesystem::path folder, int every);
    ~ScreenCapture();
    ScreenCapture(const ScreenCapture&) = delete;
    ScreenCapture& operator=(const ScreenCapture&) = delete;

    // The file a frame is written to.
    static std::string FileName(int frame);

private:
    void Capture(int frame);

    std::filesystem::path _folder;
    int _every;
    EventHandle _listener = 0;
};

}  // namespace orv
