#pragma once
// Sample-rate conversion of clips to the device's rate, so that OpenAL mixes
// them without resampling each block: a band-limited windowed-sinc filter
// (libsamplerate), far cleaner than OpenAL's own linear interpolation and
// paid once per clip (or once per streamed piece) instead of every mix.

#include <memory>
#include <span>
#include <vector>

namespace orv::engine {

class RateConverter {
public:
    // True when samples at `rate` need converting to the device rate and the
    // ratio is one the filter takes (otherwise OpenAL resamples them).
    static bool Converts(int rate);

    // A whole clip (`in`: frames * channels values) made exactly `outFrames`
    // long. `periodic`: the clip is heard looped, so its end runs into its
    // start; otherwise it is silent before and after. Empty on failure.
    static std::vector<float> Whole(std::span<const float> in, int channels, long long outFrames,
                                    bool periodic);

    // A stream from `rate` to the device rate, with the filter's history kept
    // between pieces so that they join without a seam.
    RateConverter(int channels, int rate);
    RateConverter(int channels, double ratio);
    ~RateConverter();
    RateConverter(const RateConverter&) = delete;
    RateConverter& operator=(const RateConverter&) = delete;

    // Output frames per input frame.
    double Ratio() const { return _ratio; }
    // Appends the output for `in` to `out`. `last` ends the stream: the
    // filter's tail comes out, and the next call must follow a Reset. False
    // on a converter error (nothing is appended then).
    bool Process(std::span<const float> in, bool last, std::vector<float>& out);
    // Forgets the history (a new stream starts in silence).
    void Reset();

private:
    struct State;
    std::unique_ptr<State> _state;
    int _channels;
    double _ratio;
};

}  // namespace orv::engine
