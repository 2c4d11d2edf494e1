#include "engine/audio/ClipBuffers.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alext.h>

#include <unordered_map>
#include <vector>

namespace orv::engine {

namespace {

struct Entry {
    Ref<AudioClip> clip;
    std::shared_ptr<ClipBuffer> buffer;
};

std::unordered_map<long long, Entry>& Cache() {
    static std::unordered_map<long long, Entry> cache;
    return cache;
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

bool ClipBuffers::Fill(unsigned buffer, const AudioClip& clip, long long offset, long long frames) {
    const int channels = clip.Channels();
    if (channels <= 0 || frames <= 0) {
        return false;
    }
    std::vector<float> samples(static_cast<std::size_t>(frames) * channels);
    if (!clip.GetData(samples, offset)) {
        return false;
    }
    if (channels > 2) {
        for (long long i = 0; i < frames; ++i) {
            samples[i * 2] = samples[i * channels];
            samples[i * 2 + 1] = samples[i * channels + 1];
        }
        samples.resize(static_cast<std::size_t>(frames) * 2);
    }
    const ALenum format = channels == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32;
    alBufferData(buffer, format, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(float)), clip.Frequency());
    return alGetError() == AL_NO_ERROR;
}

std::shared_ptr<ClipBuffer> ClipBuffers::Get(const AudioClip& clip) {
    auto& cache = Cache();
    auto it = cache.find(clip.GetInstanceID());
    if (it != cache.end() && it->second.clip) {
        return it->second.buffer;
    }
    auto buffer = std::make_shared<ClipBuffer>();
    alGetError();
    if (buffer->Id() == 0 || !Fill(buffer->Id(), clip, 0, clip.Samples())) {
        return nullptr;
    }
    cache[clip.GetInstanceID()] = {Ref<AudioClip>(const_cast<AudioClip*>(&clip)), buffer};
    return buffer;
}

void ClipBuffers::Collect() {
    std::erase_if(Cache(), [](const auto& entry) { return !entry.second.clip; });
}

}  // namespace orv::engine
