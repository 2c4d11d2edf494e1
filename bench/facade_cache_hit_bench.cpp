// LoadAssetAsync for an asset that is loaded already, the path scripts take
// most: calls per second with 100, 1,000 and 10,000 loaded assets, the paths
// rotating through all of them (not one hot path), which must not fall as the
// count grows. Beside it, the floor: the same cache-pool lookup, retain,
// callback and release done directly on the loader pool, on the same paths.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchGame.h"
#include "core/OrvDef.h"
#include "core/config/OrvConf.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/TextAsset.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "res/ResManager.h"
#include "res/ResModule.h"
#include "res/loader/AssetBundleLoader.h"
#include "res/loader/AssetLoader.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"

namespace bench {

using namespace orv;

constexpr int kMaxAssets = 10000;
constexpr int kPerBundle = 100;

std::string BundleName(int b) {
    return "b/set_" + std::to_string(b) + ".bytes";
}
std::string AssetPath(int i) {
    return "b/set_" + std::to_string(i / kPerBundle) + "/Asset_" + std::to_string(i) + ".txt";
}

std::vector<engine::AssetBundleManifest::Record> Records() {
    std::vector<engine::AssetBundleManifest::Record> records;
    for (int b = 0; b < kMaxAssets / kPerBundle; ++b) {
        records.push_back({BundleName(b), {}});
    }
    return records;
}

void WriteBundles() {
    OrvConf::InitConfig(R"({"ab_dirs": ["b"]})");
    for (int b = 0; b < kMaxAssets / kPerBundle; ++b) {
        engine::BundleWriter writer;
        for (int i = b * kPerBundle; i < (b + 1) * kPerBundle; ++i) {
            writer.Add(ResModule::GetResName(AssetPath(i)), "TextAsset", "text");
        }
        std::string error;
        writer.WriteFile(OrvDef::DataResPathNoFileProtocol() + BundleName(b), error);
    }
}

// 10,000 text assets in 100 bundles of the data directory; assets are loaded
// (and kept) on demand.
struct Game : BenchGame {
    int loaded = 0;

    Game() : BenchGame(Records(), WriteBundles) {}

    // At least `count` assets loaded, each holding one reference.
    bool LoadUpTo(int count) {
        for (; loaded < count; ++loaded) {
            paths.push_back(AssetPath(loaded));
            if (!ResManager::LoadAsset<engine::TextAsset>(paths.back())) {
                return false;
            }
        }
        return true;
    }

    // The paths of the first `count` loaded assets in turn.
    const std::string& Next(int count) {
        if (++turn >= count) {
            turn = 0;
        }
        return paths[static_cast<std::size_t>(turn)];
    }

    std::vector<std::string> paths;
    int turn = 0;
};

Game& TheGame() {
    static Game game;
    return game;
}

void LoadAssetAsyncCacheHit(benchmark::State& state) {
    Game& game = TheGame();
    if (!game.LoadUpTo(static_cast<int>(state.range(0)))) {
        state.SkipWithError("an asset failed to load");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    long calls = 0;
    LoadDelegate callback = [&calls](bool, engine::Object* obj,
                                     const std::shared_ptr<AbstractLoader>& loader) {
        benchmark::DoNotOptimize(obj);
        ++calls;
        loader->Release();
    };
    for (auto _ : state) {
        ResManager::LoadAssetAsync<engine::TextAsset>(game.Next(count), callback);
    }
    if (calls != state.iterations()) {
        state.SkipWithError("a callback did not run at once");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LoadAssetAsyncCacheHit)->Arg(100)->Arg(1000)->Arg(kMaxAssets);

// Baseline: the pool lookup, a retain, the callback and its release, with
// no facade and no loader start in between.
void PoolLookupFloor(benchmark::State& state) {
    Game& game = TheGame();
    if (!game.LoadUpTo(static_cast<int>(state.range(0)))) {
        state.SkipWithError("an asset failed to load");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const engine::Type& type = engine::TextAsset::StaticType();
    LoadDelegate callback = [](bool, engine::Object* obj,
                               const std::shared_ptr<AbstractLoader>& loader) {
        benchmark::DoNotOptimize(obj);
        loader->Release();
    };
    for (auto _ : state) {
        std::shared_ptr<AbstractLoader> loader =
            AbstractLoader::GetCacheLoader<AssetLoader>(game.Next(count), type);
        loader->Retain();
        callback(true, loader->ResultObject(), loader);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PoolLookupFloor)->Arg(100)->Arg(1000)->Arg(kMaxAssets);

}  // namespace bench

BENCHMARK_MAIN();
