/*
 * Turns short clips into OpenAL buffers and shares them among the sources that play them. Get
 * looks a clip up by instance ID and calls Make on a miss; Make decodes, converts the rate where
 * RateConverter asks for it, and uploads. Collect drops entries whose clip is gone, while a voice
 * that still holds a buffer keeps it alive.
 */
#include "engine/audio/ClipBuffers.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/RateConverter.h"

namespace orv::engine {

namespace {

struct Entry {
    Ref<AudioClip> clip;
    // [0] single play, [1] looped; the same buffer when not converted.
    std::shared_ptr<ClipBuffer> buffers[2];
};

std::unordered_map<long long, Entry>& Cache() {
    static std::unordered_map<long long, Entry> cache;
    return cache;
}

std::shared_ptr<ClipBuffer> Make(const AudioClip& clip, bool looped) {
    auto buffer = std::make_shared<ClipBuffer>();
    // Clears errors left by earlier calls, because Upload judges success by alGetError.
    alGetError();
    if (buffer->Id() == 0) {
        return nullptr;
    }
    const int channels = ClipBuffers::Channels(clip);
    std::vector<float> samples = ClipBuffers::Decode(clip, 0, clip.Samples());
    if (samples.empty()) {
        return nullptr;
    }
    int rate = clip.Frequency();
    if (RateConverter::Converts(rate)) {
        const long long frames = clip.Samples();
        // At least one frame, rounded to the nearest: 3 frames at 22050 Hz for a 48000 Hz mix are
        // 6.53, so 7.
        const long long converted = std::max<long long>(
            1, std::llround(static_cast<double>(frames) * AudioDevice::MixRate() / rate));
        samples = RateConverter::Whole(samples, channels, converted, looped);
        if (samples.empty()) {
            return nullptr;
        }
        // Makes up for that rounding: 7 * 22050 / (3 * 48000) is about 1.072 buffer seconds per
        // clip second.
        buffer->SetStretch(static_cast<double>(converted) * rate /
                           (static_cast<double>(frames) * AudioDevice::MixRate()));
        rate = AudioDevice::MixRate();
    }
    if (!ClipBuffers::Upload(buffer->Id(), samples, channels, rate)) {
        return nullptr;
    }
    return buffer;
}

}  // namespace

ClipBuffer::ClipBuffer() {
    alGenBuffers(1, &_id);
}

ClipBuffer::~ClipBuffer() {
    if (_id != 0) {
        alDeleteBuffers(1, &_id);
    }
}

int ClipBuffers::Channels(const AudioClip& clip) {
    return std::min(clip.Channels(), 2);
}

std::vector<float> ClipBuffers::Decode(const AudioClip& clip, long long offset, long long frames) {
    const int channels = clip.Channels();
    if (channels <= 0 || frames <= 0) {
        return {};
    }
    std::vector<float> samples(static_cast<std::size_t>(frames) * channels);
    if (!clip.GetData(samples, offset)) {
        return {};
    }
    if (channels > 2) {
        // Keeps the first two channels, in place. Writing never overtakes reading: with 6
        // channels, frame 1 moves from 6 and 7 to 2 and 3.
        for (long long i = 0; i < frames; ++i) {
            samples[i * 2] = samples[i * channels];
            samples[i * 2 + 1] = samples[i * channels + 1];
        }
        samples.resize(static_cast<std::size_t>(frames) * 2);
    }
    return samples;
}

bool ClipBuffers::Upload(unsigned buffer, std::span<const float> samples, int channels, int rate) {
    const ALenum format = channels == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32;
    alBufferData(buffer, format, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(float)), rate);
    return alGetError() == AL_NO_ERROR;
}

std::shared_ptr<ClipBuffer> ClipBuffers::Get(const AudioClip& clip, bool looped) {
    auto& cache = Cache();
    auto it = cache.find(clip.GetInstanceID());
    // An entry whose clip has died is replaced, so its ID cannot bring back the old samples.
    if (it == cache.end() || !it->second.clip) {
        it = cache
                 .insert_or_assign(clip.GetInstanceID(),
                                   Entry{Ref<AudioClip>(const_cast<AudioClip*>(&clip)), {}})
                 .first;
    }
    auto& slot = it->second.buffers[looped ? 1 : 0];
    if (!slot) {
        slot = Make(clip, looped);
        // An unconverted clip has the same samples either way, so one buffer fills both slots. A
        // failed Make leaves the slot empty and is tried again at the next play.
        if (slot && !RateConverter::Converts(clip.Frequency())) {
            it->second.buffers[looped ? 0 : 1] = slot;
        }
    }
    return slot;
}

void ClipBuffers::Collect() {
    std::erase_if(Cache(), [](const auto& entry) { return !entry.second.clip; });
}

}  // namespace orv::engine
