#pragma once
// Audio tests: a generated sine clip, and a tap on the loopback device that
// keeps every mixed sample so a test can measure what was heard.

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/package/Files.h"
#include "tests/support/TempDir.h"

namespace orv::test {

// A mono sine of `seconds` at `hz` and amplitude `amplitude`.
inline std::shared_ptr<engine::AudioClip> SineClip(std::string name, float seconds,
                                                   float hz = 440.0f, float amplitude = 0.5f,
                                                   int rate = engine::AudioDevice::kSampleRate) {
    const auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        // In double: a float phase grows rough over a long clip.
        samples[i] = static_cast<float>(
            amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    }
    return engine::AudioClip::Create(std::move(name), std::move(samples), 1, rate);
}

// The bytes of a 16-bit mono WAV file of a sine (written through `dir`;
// the test links sndfile).
inline std::string SineWav(const TempDir& dir, float seconds, float hz, int rate,
                           float amplitude = 0.5f) {
    const auto path = dir.Path() / "tone.wav";
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    auto clip = SineClip("tone", seconds, hz, amplitude, rate);
    auto samples = clip->GetAllData();
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
    auto bytes = engine::Files::ReadAll(path.string());
    return std::string(bytes->begin(), bytes->end());
}

// The amplitude of the component at `hz` in samples at `rate` (a
// Hann-windowed DFT bin).
inline double Amplitude(const std::vector<float>& samples, double hz, double rate) {
    std::complex<double> sum = 0.0;
    double weights = 0.0;
    const double n = static_cast<double>(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / n);
        sum += w * samples[i] *
               std::polar(1.0, -2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate);
        weights += w;
    }
    return 2.0 * std::abs(sum) / weights;
}

class AudioTap {
public:
    AudioTap() {
        engine::AudioDevice::Start();
        _handle = engine::AudioDevice::AddMixListener([this](std::span<const float> block) {
            _samples.insert(_samples.end(), block.begin(), block.end());
        });
    }
    ~AudioTap() { engine::AudioDevice::RemoveMixListener(_handle); }
    AudioTap(const AudioTap&) = delete;
    AudioTap& operator=(const AudioTap&) = delete;

    // Stereo frames heard so far.
    long long Frames() const {
        return static_cast<long long>(_samples.size()) / engine::AudioDevice::kChannels;
    }
    // Root mean square over both channels of frames [first, first + count).
    double Rms(long long first, long long count) const {
        double sum = 0.0;
        long long n = 0;
        for (long long f = first; f < first + count && f < Frames(); ++f) {
            for (int c = 0; c < engine::AudioDevice::kChannels; ++c) {
                const double v = _samples[static_cast<std::size_t>(f * 2 + c)];
                sum += v * v;
                ++n;
            }
        }
        return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
    }
    // The RMS of one channel (0 left, 1 right) over the last `count` frames.
    double ChannelRms(int channel, long long count) const {
        double sum = 0.0;
        long long n = 0;
        for (long long f = std::max(0LL, Frames() - count); f < Frames(); ++f) {
            const double v = _samples[static_cast<std::size_t>(f * 2 + channel)];
            sum += v * v;
            ++n;
        }
        return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
    }
    // One channel's samples (0 left, 1 right) from frame `first` on.
    std::vector<float> Channel(int channel, long long first = 0) const {
        std::vector<float> out;
        for (long long f = std::max(0LL, first); f < Frames(); ++f) {
            out.push_back(_samples[static_cast<std::size_t>(f * 2 + channel)]);
        }
        return out;
    }
    // The RMS of the last `count` frames.
    double LastRms(long long count) const { return Rms(std::max(0LL, Frames() - count), count); }
    void Clear() { _samples.clear(); }

private:
    std::vector<float> _samples;
    EventHandle _handle = 0;
};

}  // namespace orv::test
