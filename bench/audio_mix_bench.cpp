// Mixing 20 playing sources for one 1,024-frame block through OpenAL Soft's
// loopback device, beside a plain loop that mixes the same 20 decoded
// buffers with per-source gains into stereo. OpenAL also resamples (the
// clips are 44.1 kHz, the output 48 kHz) and pans. "realtime_share" is the
// CPU time of a block over the block's 21.3 ms of sound.

#include <benchmark/benchmark.h>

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

std::vector<float> Tone(int index) {
    std::vector<float> samples(kClipRate * 2);
    const float hz = 200.0f + 37.0f * static_cast<float>(index);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = 0.05f * std::sin(2.0f * std::numbers::pi_v<float> * hz *
                                      static_cast<float>(i) / kClipRate);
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
            for (int f = 0; f < kBlock; ++f) {
                const float v = in[(position + f) % size] * gain;
                out[f * 2] += v;
                out[f * 2 + 1] += v;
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

void LoopbackMix20Sources(benchmark::State& state) {
    Player player;
    if (!AudioDevice::Start()) {
        state.SkipWithError("OpenAL cannot start");
        return;
    }
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (int i = 0; i < kSources; ++i) {
        clips.push_back(AudioClip::Create("tone", Tone(i), 1, kClipRate));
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
BENCHMARK(LoopbackMix20Sources);

}  // namespace

BENCHMARK_MAIN();
