// Mixing 20 playing sources for one 1,024-frame block through OpenAL Soft's
// loopback device, beside a plain loop that mixes the same 20 decoded
// buffers with per-source gains into stereo. OpenAL also resamples (the
// clips are 44.1 kHz, the output 48 kHz) and pans. "realtime_share" is the
// CPU time of a block over the block's 21.3 ms of sound (a fraction: its
// "ms" suffix means thousandths).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"

namespace {

using namespace orv::engine;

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

void PlainMixLoop(benchmark::State& state) {
    std::vector<std::vector<float>> buffers;
    std::vector<float> gains;
    for (int i = 0; i < kSources; ++i) {
        buffers.push_back(Tone(i));
        gains.push_back(0.5f + 0.02f * static_cast<float>(i));
    }
    std::vector<float> out(kBlock * 2);
    std::size_t position = 0;
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (int s = 0; s < kSources; ++s) {
            const float* in = buffers[s].data();
            const float gain = gains[s];
            const std::size_t size = buffers[s].size();
            // The block in at most two straight runs (it may wrap).
            std::size_t from = position;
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
        position = (position + kBlock) % buffers[0].size();
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["realtime_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlockSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PlainMixLoop);

// state.range(0): the clips' sample rate (48 kHz needs no resampling).
void LoopbackMix20Sources(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    Player player;
    if (!AudioDevice::Start()) {
        state.SkipWithError("OpenAL cannot start");
        return;
    }
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (int i = 0; i < kSources; ++i) {
        clips.push_back(AudioClip::Create("tone", Tone(i, rate), 1, rate));
        auto* source = SceneObject::Create("Source")->AddComponent<AudioSource>();
        source->SetClip(clips.back().get());
        source->SetLoop(true);
        source->SetVolume(0.5f + 0.02f * static_cast<float>(i));
        source->Play();
    }
    std::vector<float> out(kBlock * 2);
    for (auto _ : state) {
        AudioDevice::Render(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["realtime_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlockSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(LoopbackMix20Sources)->Arg(kClipRate)->Arg(AudioDevice::kSampleRate);

}  // namespace

BENCHMARK_MAIN();
