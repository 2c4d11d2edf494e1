// Asynchronous loading of 100 bundles while the player steps frames: the
// longest frame, against the same frames with nothing loading and against
// loading the same bundles synchronously (what one frame would cost if the
// main thread read and parsed the files itself).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchGame.h"
#include "core/OrvDef.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/BundleFormat.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "res/ResModule.h"
#include "res/loader/AssetBundleLoader.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"

namespace bench {

using namespace orv;
using Clock = std::chrono::steady_clock;

constexpr int kBundles = 100;
constexpr int kAssetsPerBundle = 16;
constexpr std::size_t kAssetSize = 16 * 1024;  // 256 KiB per bundle

std::string BundleName(int i) {
    return "ui/bundle_" + std::to_string(i) + ".bytes";
}

std::vector<engine::AssetBundleManifest::Record> Records() {
    std::vector<engine::AssetBundleManifest::Record> records;
    for (int i = 0; i < kBundles; ++i) {
        // Every tenth bundle depends on the one before it.
        records.push_back({BundleName(i), i % 10 == 9 ? std::vector<std::string>{BundleName(i - 1)}
                                                      : std::vector<std::string>{}});
    }
    return records;
}

void WriteBundles() {
    for (int i = 0; i < kBundles; ++i) {
        engine::BundleWriter writer;
        for (int a = 0; a < kAssetsPerBundle; ++a) {
            writer.Add("asset_" + std::to_string(a), "TextAsset",
                       std::string(kAssetSize, static_cast<char>('a' + a)));
        }
        std::string error;
        writer.WriteFile(OrvDef::DataResPathNoFileProtocol() + BundleName(i), error);
    }
}

// The manifest and 100 bundles in the data directory.
struct Game : BenchGame {
    Game() : BenchGame(Records(), WriteBundles) {}
};

Game& TheGame() {
    static Game game;
    return game;
}

// Releases every bundle and frees them now.
void UnloadAll(std::vector<std::shared_ptr<AssetBundleLoader>>& loaders) {
    for (auto& loader : loaders) {
        loader->Release(true);
    }
    loaders.clear();
    AbstractLoader::ForceGCCollect();
}

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return 0.0;
    }
    auto at = values.begin() + static_cast<std::ptrdiff_t>(fraction * (values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

void AsyncLoadWhileFramesRun(benchmark::State& state) {
    Game& game = TheGame();
    double longest = 0.0;
    double longestStart = 0.0;
    double frames = 0.0;
    std::vector<double> frameTimes;
    for (auto _ : state) {
        std::vector<std::shared_ptr<AssetBundleLoader>> loaders;
        auto start = Clock::now();
        for (int i = 0; i < kBundles; ++i) {
            loaders.push_back(AssetBundleLoader::Loader(BundleName(i), LoaderMode::Async));
            loaders.back()->Start();
        }
        // Starting runs each routine's first step: no file is touched yet.
        longestStart = std::max(longestStart, Milliseconds(Clock::now() - start));
        auto done = [&] {
            return std::all_of(loaders.begin(), loaders.end(),
                               [](const auto& loader) { return loader->IsCompleted(); });
        };
        while (!done()) {
            auto frameStart = Clock::now();
            game.player->Frame(1.0f / 30.0f);
            double ms = Milliseconds(Clock::now() - frameStart);
            longest = std::max(longest, ms);
            frameTimes.push_back(ms);
            ++frames;
        }
        for (auto& loader : loaders) {
            if (!loader->IsSuccess()) {
                state.SkipWithError("a bundle failed to load");
            }
        }
        state.PauseTiming();
        UnloadAll(loaders);
        state.ResumeTiming();
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["start_100_ms"] = longestStart;
    // The machine's own scheduling noise shows in the longest frame; the
    // 99.9th percentile shows what the loads cost a frame.
    state.counters["p999_frame_ms"] = Percentile(frameTimes, 0.999);
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(AsyncLoadWhileFramesRun)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the same player stepping frames with nothing loading.
void IdleFrames(benchmark::State& state) {
    Game& game = TheGame();
    double longest = 0.0;
    std::vector<double> frameTimes;
    for (auto _ : state) {
        auto frameStart = Clock::now();
        game.player->Frame(1.0f / 30.0f);
        double ms = Milliseconds(Clock::now() - frameStart);
        longest = std::max(longest, ms);
        frameTimes.push_back(ms);
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["p999_frame_ms"] = Percentile(frameTimes, 0.999);
}
BENCHMARK(IdleFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the 100 bundles loaded synchronously, all in one frame's time.
void SyncLoadInOneFrame(benchmark::State& state) {
    TheGame();
    for (auto _ : state) {
        std::vector<std::shared_ptr<AssetBundleLoader>> loaders;
        for (int i = 0; i < kBundles; ++i) {
            loaders.push_back(AssetBundleLoader::Loader(BundleName(i), LoaderMode::Sync));
            loaders.back()->Start();
        }
        state.PauseTiming();
        UnloadAll(loaders);
        state.ResumeTiming();
    }
}
BENCHMARK(SyncLoadInOneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace bench

BENCHMARK_MAIN();
