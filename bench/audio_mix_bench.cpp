// Mixing 20 playing sources for one 1,024-frame block through OpenAL Soft's
// loopback device, beside a plain loop that mixes the same 20 decoded
// buffers with per-source gains into stereo. OpenAL also pans, and clips at
// another rate than the device's are converted once when their buffer is
// made. "realtime_share" is the CPU time of a block over the block's 21.3 ms
// of sound (a fraction: its "ms" suffix means thousandths).
//
// PairedLoopbackOverPlain mixes batches of blocks both ways in turn, so
// that both see the same load on the machine and each runs warm within its
// batch; "ratio" is OpenAL's time over the plain loop's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"

namespace {

using namespace orv::engine;
using Clock = std::chrono::steady_clock;

constexpr int kSources = 20;
constexpr int kBlock = 1024;
constexpr int kClipRate = 44100;
constexpr double kBlockSeconds = static_cast<double>(kBlock) / AudioDevice::kSampleRate;

std::vector<float> Tone(int index, int rate = kClipRate) {
    std::vector<float> samples(static_cast<std::size_t>(rate) * 2);
    const float hz = 200.0f + 37.0f * static_cast<float>(index);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = 0.05f * std::sin(2.0f * std::numbers::pi_v<float> * hz *
                                      static_cast<float>(i) / static_cast<float>(rate));
    }
    return samples;
}

float Gain(int index) {
    return 0.5f + 0.02f * static_cast<float>(index);
}

class PlainMixer {
public:
    explicit PlainMixer(int rate) {
        for (int i = 0; i < kSources; ++i) {
            _buffers.push_back(Tone(i, rate));
        }
    }
    void Mix(std::vector<float>& out) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (int s = 0; s < kSources; ++s) {
            const float* in = _buffers[s].data();
            const float gain = Gain(s);
            const std::size_t size = _buffers[s].size();
            // The block in at most two straight runs (it may wrap).
            std::size_t from = _position;
            for (int f = 0; f < kBlock;) {
                const int run = static_cast<int>(std::min<std::size_t>(kBlock - f, size - from));
                for (int i = 0; i < run; ++i) {
                    const float v = in[from + i] * gain;
                    out[(f + i) * 2] += v;
                    out[(f + i) * 2 + 1] += v;
                }
                f += run;
                from = 0;
            }
        }
        _position = (_position + kBlock) % _buffers[0].size();
    }

private:
    std::vector<std::vector<float>> _buffers;
    std::size_t _position = 0;
};

// 20 looping sources on the loopback device, playing.
class LoopbackMixer {
public:
    explicit LoopbackMixer(int rate) {
        if (!AudioDevice::Start()) {
            return;
        }
        for (int i = 0; i < kSources; ++i) {
            _clips.push_back(AudioClip::Create("tone", Tone(i, rate), 1, rate));
            auto* source = SceneObject::Create("Source")->AddComponent<AudioSource>();
            source->SetClip(_clips.back().get());
            source->SetLoop(true);
            source->SetVolume(Gain(i));
            source->Play();
        }
    }
    bool Ready() const { return AudioDevice::Started(); }
    void Mix(std::vector<float>& out) { AudioDevice::Render(out); }

private:
    Player _player;
    std::vector<std::shared_ptr<AudioClip>> _clips;
};

void SetRealtimeShare(benchmark::State& state) {
    state.counters["realtime_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlockSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PlainMixLoop(benchmark::State& state) {
    PlainMixer plain(kClipRate);
    std::vector<float> out(kBlock * 2);
    for (auto _ : state) {
        plain.Mix(out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetRealtimeShare(state);
}
BENCHMARK(PlainMixLoop);

// state.range(0): the clips' sample rate.
void LoopbackMix20Sources(benchmark::State& state) {
    LoopbackMixer loopback(static_cast<int>(state.range(0)));
    if (!loopback.Ready()) {
        state.SkipWithError("OpenAL cannot start");
        return;
    }
    std::vector<float> out(kBlock * 2);
    for (auto _ : state) {
        loopback.Mix(out);
        benchmark::DoNotOptimize(out.data());
    }
    SetRealtimeShare(state);
}
BENCHMARK(LoopbackMix20Sources)->Arg(kClipRate)->Arg(AudioDevice::kSampleRate);

// One iteration is a batch of blocks each way; the time reported is
// OpenAL's batch, "loopback_ns" and "plain_ns" are per block.
void PairedLoopbackOverPlain(benchmark::State& state) {
    constexpr int kBatch = 256;
    const int rate = static_cast<int>(state.range(0));
    PlainMixer plain(rate);
    LoopbackMixer loopback(rate);
    if (!loopback.Ready()) {
        state.SkipWithError("OpenAL cannot start");
        return;
    }
    std::vector<float> plainOut(kBlock * 2);
    std::vector<float> loopbackOut(kBlock * 2);
    std::chrono::duration<double> plainTime{0};
    std::chrono::duration<double> loopbackTime{0};
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            plain.Mix(plainOut);
            benchmark::DoNotOptimize(plainOut.data());
            benchmark::ClobberMemory();
        }
        const auto middle = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            loopback.Mix(loopbackOut);
            benchmark::DoNotOptimize(loopbackOut.data());
        }
        const auto end = Clock::now();
        plainTime += middle - start;
        loopbackTime += end - middle;
        state.SetIterationTime(std::chrono::duration<double>(end - middle).count());
    }
    const double blocks = static_cast<double>(state.iterations()) * kBatch;
    state.counters["ratio"] = loopbackTime.count() / plainTime.count();
    state.counters["loopback_ns"] = 1e9 * loopbackTime.count() / blocks;
    state.counters["plain_ns"] = 1e9 * plainTime.count() / blocks;
    state.counters["realtime_share"] = loopbackTime.count() / (blocks * kBlockSeconds);
}
BENCHMARK(PairedLoopbackOverPlain)->Arg(kClipRate)->Arg(AudioDevice::kSampleRate)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
