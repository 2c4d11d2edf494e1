/*
 * Open creates the file through libsndfile and hands it to a recorder, whose constructor registers
 * Write as a mix listener; from then on the blocks AudioDevice passes to it are appended to the
 * file.
 */
#include "engine/audio/WavRecorder.h"

#include <sndfile.h>

#include "engine/audio/AudioDevice.h"

namespace orv::engine {

struct WavRecorder::File {
    SNDFILE* handle = nullptr;
    ~File() {
        if (handle) {
            sf_close(handle);
        }
    }
};

std::unique_ptr<WavRecorder> WavRecorder::Open(const std::string& path, std::string& error) {
    SF_INFO info{};
    info.samplerate = AudioDevice::kSampleRate;
    info.channels = AudioDevice::kChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    auto file = std::make_unique<File>();
    file->handle = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file->handle) {
        // With no handle to ask, libsndfile reports the error of the last failed open.
        error = sf_strerror(nullptr);
        return nullptr;
    }
    // Out-of-range samples clip instead of wrapping around.
    sf_command(file->handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return std::unique_ptr<WavRecorder>(new WavRecorder(std::move(file)));
}

WavRecorder::WavRecorder(std::unique_ptr<File> file) : _file(std::move(file)) {
    _listener = AudioDevice::AddMixListener([this](std::span<const float> block) { Write(block); });
}

WavRecorder::~WavRecorder() {
    // The listener holds this object's address, so it goes before _file, which is destroyed after
    // this body and closes the file.
    AudioDevice::RemoveMixListener(_listener);
}

void WavRecorder::Write(std::span<const float> block) {
    const sf_count_t frames = static_cast<sf_count_t>(block.size() / AudioDevice::kChannels);
    // Adds the frames libsndfile reports as written, which a failed write leaves short of the
    // block.
    _frames += sf_writef_float(_file->handle, block.data(), frames);
}

}  // namespace orv::engine
