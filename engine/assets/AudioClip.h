#pragma once
// Sound: WAV, OGG or FLAC bytes whose format (length, channels, frequency)
// is read when the clip is made, and whose samples are decoded only when
// asked for; or samples made in memory.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/assets/Blob.h"

namespace orv::engine {

class AudioClip final : public Object {
    ORV_TYPE(AudioClip, Object)
public:
    AudioClip() = default;

    // A clip of encoded bytes; null with the reason in `error` when they are
    // not a sound file libsndfile can read. Thread-safe.
    static std::shared_ptr<AudioClip> Decode(Blob encoded, std::string& error);
    // A clip of interleaved samples in memory (frames * channels values).
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples,
                                             int channels, int frequency);

    // Seconds.
    float Length() const { return _frequency > 0 ? static_cast<float>(_frames) / _frequency : 0; }
    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    // Sample frames per channel.
    long long Samples() const { return _frames; }

    // Fills `out` with interleaved samples starting at frame `offsetSamples`;
    // past the end the rest is silence. False when the clip cannot be decoded.
    bool GetData(std::span<float> out, long long offsetSamples) const;
    // Every sample, interleaved.
    std::vector<float> GetAllData() const;

private:
    Blob _encoded;
    std::vector<float> _pcm;
    int _channels = 0;
    int _frequency = 0;
    long long _frames = 0;
};

}  // namespace orv::engine
