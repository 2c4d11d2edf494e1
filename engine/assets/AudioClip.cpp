/*
 * Decodes sound held in memory through libsndfile. Decode opens the bytes once to check and copy
 * the format, then closes them; GetData opens them again on each call, seeks and reads, so a clip
 * keeps no decoder state between calls. Clips made by Create hold float samples and never reach
 * the library. GetAllData is GetData from frame 0 into a buffer of the clip's full size.
 */
#include "engine/assets/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

#include "engine/Console.h"
#include "engine/Format.h"

namespace orv::engine {

namespace {

// A clip longer than an hour at 48 kHz is a lie in the file's header.
constexpr long long kMaxFrames = 48000LL * 3600;

// The cursor libsndfile hands back to each callback as `user`. It doesn't own the bytes, so they
// must outlive the SoundFile.
struct MemoryFile {
    std::span<const std::uint8_t> data;
    sf_count_t position = 0;
};

sf_count_t MemoryLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->data.size());
}
// A target outside 0..size returns -1 and leaves the position alone; size itself is allowed. In
// 100 bytes, SEEK_END with -10 lands on 90.
sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const sf_count_t size = static_cast<sf_count_t>(file->data.size());
    sf_count_t base = whence == SEEK_CUR ? file->position : (whence == SEEK_END ? size : 0);
    sf_count_t target = base + offset;
    if (target < 0 || target > size) {
        return -1;
    }
    file->position = target;
    return target;
}
sf_count_t MemoryRead(void* ptr, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const sf_count_t size = static_cast<sf_count_t>(file->data.size());
    // With 100 bytes, position 90 and a count of 64 this gives 10; at the end it gives 0.
    sf_count_t n = std::clamp<sf_count_t>(size - file->position, 0, std::max<sf_count_t>(count, 0));
    if (n > 0) {  // an empty clip has no data pointer to copy from
        std::memcpy(ptr, file->data.data() + file->position, static_cast<std::size_t>(n));
    }
    file->position += n;
    return n;
}
sf_count_t MemoryWrite(const void*, sf_count_t, void*) {
    return 0;
}
sf_count_t MemoryTell(void* user) {
    return static_cast<MemoryFile*>(user)->position;
}

SF_VIRTUAL_IO gMemoryIo = {MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};

// Not copyable: libsndfile keeps the address of _file, and two copies would close the same handle.
class SoundFile {
public:
    explicit SoundFile(std::span<const std::uint8_t> data) : _file{data} {
        // libsndfile wants the format field zero when opening for reading.
        std::memset(&_info, 0, sizeof _info);
        _handle = sf_open_virtual(&gMemoryIo, SFM_READ, &_info, &_file);
    }
    ~SoundFile() {
        if (_handle) {
            sf_close(_handle);
        }
    }
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    SNDFILE* Handle() const { return _handle; }
    const SF_INFO& Info() const { return _info; }
    std::string Error() const { return sf_strerror(_handle); }

private:
    MemoryFile _file;
    SF_INFO _info;
    SNDFILE* _handle = nullptr;
};

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Decode(Blob encoded, std::string& error) {
    SoundFile file(encoded.Span());
    if (!file.Handle()) {
        // There is no handle to ask after a failed open, so the null argument fetches the
        // library-wide error.
        error = Format("not a readable sound file: {0}", sf_strerror(nullptr));
        return nullptr;
    }
    const SF_INFO& info = file.Info();
    // The frame limit also bounds what GetAllData allocates: at most 172,800,000 frames of 8
    // channels.
    if (info.channels <= 0 || info.channels > 8 || info.samplerate <= 0 ||
        info.samplerate > 384000 || info.frames < 0 || info.frames > kMaxFrames) {
        error = Format("sound format out of range ({0} channels, {1} Hz, {2} frames)",
                       info.channels, info.samplerate, static_cast<long long>(info.frames));
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    // Moving the blob hands over the shared bytes without relocating them, so the span inside
    // `file` stays valid until it closes.
    clip->_encoded = std::move(encoded);
    clip->_channels = info.channels;
    clip->_frequency = info.samplerate;
    clip->_frames = info.frames;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples,
                                             int channels, int frequency) {
    auto clip = std::make_shared<AudioClip>();
    clip->SetName(std::move(name));
    clip->_channels = std::max(channels, 1);
    clip->_frequency = std::max(frequency, 1);
    // Counted before the samples are moved away. The channel count is at least 1 here, so the
    // division is defined; 7 values in 2 channels make 3 frames.
    clip->_frames = static_cast<long long>(samples.size()) / clip->_channels;
    clip->_pcm = std::move(samples);
    return clip;
}

// Starts from silence and writes sound over it, so an offset at or past the end succeeds with
// zeros. A negative offset or a clip without channels fails.
bool AudioClip::GetData(std::span<float> out, long long offsetSamples) const {
    std::fill(out.begin(), out.end(), 0.0f);
    if (_channels <= 0 || offsetSamples < 0) {
        return false;
    }
    if (offsetSamples >= _frames) {
        return true;
    }
    const long long wantFrames = static_cast<long long>(out.size()) / _channels;
    if (_encoded.Size() == 0) {
        const std::size_t first = static_cast<std::size_t>(offsetSamples) * _channels;
        // Ten stereo values read from frame 3 start at index 6, so a buffer of 8 receives min(8,
        // 10 - 6) = 4 and the rest stays silent.
        const std::size_t count = std::min(out.size(), _pcm.size() - std::min(first, _pcm.size()));
        std::copy_n(_pcm.begin() + static_cast<std::ptrdiff_t>(first), count, out.begin());
        return true;
    }
    SoundFile file(_encoded.Span());
    // The read below writes the file's own channel count per frame; a count other than _channels
    // could run past the end of `out`.
    if (!file.Handle() || file.Info().channels != _channels) {
        Console::LogError(Format("AudioClip {0}: cannot decode: {1}", Name(), file.Error()));
        return false;
    }
    if (sf_seek(file.Handle(), offsetSamples, SEEK_SET) < 0) {
        Console::LogError(Format("AudioClip {0}: cannot seek to {1}", Name(), offsetSamples));
        return false;
    }
    // A short read leaves silence: the header may promise more than the data holds.
    sf_readf_float(file.Handle(), out.data(), wantFrames);
    return true;
}

std::vector<float> AudioClip::GetAllData() const {
    // The result is dropped: after a failed decode the caller gets a full-length buffer of zeros,
    // and the error is in the console.
    std::vector<float> out(static_cast<std::size_t>(_frames) * std::max(_channels, 0));
    GetData(out, 0);
    return out;
}

}  // namespace orv::engine
