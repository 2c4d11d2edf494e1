#pragma once
// Writes everything the loopback device mixes into a WAV file (48 kHz,
// stereo, 16-bit) from construction until destruction, which completes
// the file. Main thread only.

#include <memory>
#include <span>
#include <string>

#include "engine/Event.h"

namespace orv::engine {

class WavRecorder {
public:
    // Null with the reason in `error` when the file cannot be made.
    static std::unique_ptr<WavRecorder> Open(const std::string& path, std::string& error);
    ~WavRecorder();
    WavRecorder(const WavRecorder&) = delete;
    WavRecorder& operator=(const WavRecorder&) = delete;

    long long FramesWritten() const { return _frames; }

private:
    struct File;
    explicit WavRecorder(std::unique_ptr<File> file);
    void Write(std::span<const float> block);

    std::unique_ptr<File> _file;
    EventHandle _listener = 0;
    long long _frames = 0;
};

}  // namespace orv::engine
