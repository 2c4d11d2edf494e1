#include "engine/audio/RateConverter.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"

namespace orv::engine {

namespace {

// The fastest of libsamplerate's sinc filters: 97 dB of stop band and a flat
// pass band to 80% of the lower rate's Nyquist (17.6 kHz for 44.1 kHz clips),
// at a cost a 10 s clip pays once in tens of milliseconds.
constexpr int kQuality = SRC_SINC_FASTEST;
// Input frames the filter reaches on either side of an output frame when
// upsampling (it measures 19), with margin; downsampling widens it by 1/ratio.
constexpr double kFilterReach = 32.0;

}  // namespace

struct RateConverter::State {
    SRC_STATE* src = nullptr;
    ~State() {
        if (src) {
            src_delete(src);
        }
    }
};

bool RateConverter::Converts(int rate) {
    return rate > 0 && rate != AudioDevice::MixRate() &&
           src_is_valid_ratio(static_cast<double>(AudioDevice::MixRate()) / rate);
}

RateConverter::RateConverter(int channels, int rate)
    : RateConverter(channels, static_cast<double>(AudioDevice::MixRate()) / rate) {}

RateConverter::RateConverter(int channels, double ratio)
    : _state(std::make_unique<State>()), _channels(channels), _ratio(ratio) {
    int error = 0;
    _state->src = src_new(kQuality, channels, &error);
}

RateConverter::~RateConverter() = default;

void RateConverter::Reset() {
    if (_state->src) {
        src_reset(_state->src);
    }
}

bool RateConverter::Process(std::span<const float> in, bool last, std::vector<float>& out) {
    if (!_state->src || _channels <= 0) {
        return false;
    }
    const std::size_t start = out.size();
    const long inFrames = static_cast<long>(in.size() / _channels);
    long used = 0;
    // Bounded: every round either takes input or gives output, and the tail
    // after the last input is shorter than the filter.
    for (int round = 0; round < 64; ++round) {
        const long room = static_cast<long>(std::ceil((inFrames - used) * _ratio)) + 64;
        out.resize(out.size() + static_cast<std::size_t>(room) * _channels);
        SRC_DATA data{};
        // Never null: libsamplerate takes a null input as nothing to flush.
        static const float kNothing = 0.0f;
        data.data_in =
            in.empty() ? &kNothing : in.data() + static_cast<std::size_t>(used) * _channels;
        data.input_frames = inFrames - used;
        data.data_out = out.data() + out.size() - static_cast<std::size_t>(room) * _channels;
        data.output_frames = room;
        data.src_ratio = _ratio;
        data.end_of_input = last ? 1 : 0;
        if (src_process(_state->src, &data) != 0) {
            out.resize(start);
            return false;
        }
        out.resize(out.size() -
                   static_cast<std::size_t>(room - data.output_frames_gen) * _channels);
        used += data.input_frames_used;
        if (used >= inFrames && (!last || data.output_frames_gen == 0)) {
            return true;
        }
    }
    return true;
}

std::vector<float> RateConverter::Whole(std::span<const float> in, int channels,
                                        long long outFrames, bool periodic) {
    const long long inFrames = channels > 0 ? static_cast<long long>(in.size()) / channels : 0;
    if (inFrames <= 0 || outFrames <= 0) {
        return {};
    }
    const double ratio = static_cast<double>(outFrames) / static_cast<double>(inFrames);
    RateConverter converter(channels, ratio);
    // Padding on both sides lets the filter see what is heard around the
    // clip: its other end when looped, silence when not.
    const auto pad = static_cast<long long>(std::ceil(kFilterReach / std::min(ratio, 1.0)));
    auto padding = [&](long long from) {
        std::vector<float> frames(static_cast<std::size_t>(pad * channels), 0.0f);
        if (periodic) {
            for (long long f = 0; f < pad; ++f) {
                const long long source = ((from + f) % inFrames + inFrames) % inFrames;
                std::copy_n(in.begin() + source * channels, channels,
                            frames.begin() + f * channels);
            }
        }
        return frames;
    };
    std::vector<float> out;
    out.reserve(static_cast<std::size_t>((outFrames + 2 * pad * ratio + 128) * channels));
    if (!converter.Process(padding(-pad), false, out) || !converter.Process(in, false, out) ||
        !converter.Process(padding(0), true, out)) {
        return {};
    }
    // Output frame j sits at input time j / ratio: the clip starts at the
    // output frame nearest the end of the front padding.
    const auto first = static_cast<std::size_t>(std::llround(pad * ratio)) * channels;
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(std::min(first, out.size())));
    out.resize(static_cast<std::size_t>(outFrames) * channels, 0.0f);
    return out;
}

}  // namespace orv::engine
