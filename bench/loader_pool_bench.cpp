// The request path of the loader pool with few and with many live loaders:
// AutoNew of a cached loader, Start on a completed one, and a release to
// zero (parking) followed by a request (reviving). Beside each, the baseline
// a hand-written cache would need at the least: one hash lookup by url and a
// counter, and a list node moved in and out of an LRU list.

#include <benchmark/benchmark.h>

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Object.h"
#include "res/loader/AbstractLoader.h"

namespace bench {

using namespace orv;

// Times three requests on the loader pool, then the same steps on a small hand-written cache. Urls
// makes the keys, LiveLoaders fills the pool with finished loaders, and each timed loop walks the
// keys in turn, so a larger argument touches more entries. The pool is static state shared by the
// whole run, so it is emptied before each fill and again after each loop. The baseline keeps its
// state in a local PlainCache and needs no such care.
class BenchAsset : public engine::Object {
    ORV_TYPE(BenchAsset, engine::Object)
};

class BenchLoader : public AbstractLoader {
    ORV_TYPE(BenchLoader, AbstractLoader)
public:
    // One asset serves all the loaders, so a load creates nothing. The static pointer owns it,
    // which keeps the raw pointer given to OnFinish good for the whole run.
    static inline std::shared_ptr<BenchAsset> asset = std::make_shared<BenchAsset>();

protected:
    // Reports the result before it returns, so no frame has to pass for the load to end.
    void Load() override { OnFinish(asset.get()); }
};

std::vector<std::string> Urls(int count) {
    std::vector<std::string> urls;
    for (int i = 0; i < count; ++i) {
        urls.push_back("ui/icons/hero_" + std::to_string(i) + ".png.bytes");
    }
    return urls;
}

// `count` completed loaders in the cache pool, each held once.
std::vector<std::shared_ptr<BenchLoader>> LiveLoaders(const std::vector<std::string>& urls) {
    AbstractLoader::ReleaseAll();
    // 1 << 30 is 1,073,741,824, far beyond the length of a run, so that a parked loader is still
    // there to be revived. The setting is static and stays in force for later benchmarks.
    AbstractLoader::LoaderDisposeThreshold = 1 << 30;
    std::vector<std::shared_ptr<BenchLoader>> loaders;
    for (const auto& url : urls) {
        auto loader =
            AbstractLoader::AutoNew<BenchLoader>(url, BenchAsset::StaticType(), LoaderMode::Sync);
        loader->Start();
        loaders.push_back(loader);
    }
    return loaders;
}

void AutoNewCached(benchmark::State& state) {
    auto urls = Urls(static_cast<int>(state.range(0)));
    auto loaders = LiveLoaders(urls);
    std::size_t i = 0;
    for (auto _ : state) {
        // Nothing in the loop gives this hold back, so the counts only rise and no loader is
        // parked here.
        auto loader = AbstractLoader::AutoNew<BenchLoader>(urls[i], BenchAsset::StaticType(),
                                                           LoaderMode::Sync);
        benchmark::DoNotOptimize(loader.get());
        if (++i == urls.size()) {
            i = 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
    AbstractLoader::ReleaseAll();
}
BENCHMARK(AutoNewCached)->Arg(100)->Arg(10000);

void StartCompleted(benchmark::State& state) {
    auto urls = Urls(static_cast<int>(state.range(0)));
    auto loaders = LiveLoaders(urls);
    std::size_t i = 0;
    int calls = 0;
    for (auto _ : state) {
        // A new callback is added in each pass, so its construction is part of the measured time.
        loaders[i]->AddCallback([&calls](bool, engine::Object*) { ++calls; });
        loaders[i]->Start();
        if (++i == loaders.size()) {
            i = 0;
        }
    }
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations());
    AbstractLoader::ReleaseAll();
}
BENCHMARK(StartCompleted)->Arg(100)->Arg(10000);

void ReleaseToZeroAndRevive(benchmark::State& state) {
    auto urls = Urls(static_cast<int>(state.range(0)));
    auto loaders = LiveLoaders(urls);
    std::size_t i = 0;
    for (auto _ : state) {
        // LiveLoaders left one hold on each loader, so this single release reaches zero. The
        // AutoNew below takes the hold back, and every lap starts from the same state.
        loaders[i]->Release();  // parks it
        auto revived = AbstractLoader::AutoNew<BenchLoader>(urls[i], BenchAsset::StaticType(),
                                                            LoaderMode::Sync);
        benchmark::DoNotOptimize(revived.get());
        if (++i == urls.size()) {
            i = 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
    AbstractLoader::ReleaseAll();
}
BENCHMARK(ReleaseToZeroAndRevive)->Arg(100)->Arg(10000);

// The baseline: one map from url to an entry with a count and an LRU node.
struct PlainEntry {
    // Starts as if one caller held it: a first Release goes from 1 to 0 and parks the entry, and
    // the next Acquire brings it back to 1.
    int refCount = 1;
    bool parked = false;
    // Meaningful only while parked is true.
    std::list<PlainEntry*>::iterator node;
};

struct PlainCache {
    // Owns the entries. The list and the callers keep plain pointers to them, which stay good
    // because nothing is erased from the map.
    std::unordered_map<std::string, std::unique_ptr<PlainEntry>> entries;
    std::list<PlainEntry*> lru;

    explicit PlainCache(const std::vector<std::string>& urls) {
        for (const auto& url : urls) {
            entries.emplace(url, std::make_unique<PlainEntry>());
        }
    }
    // The url must be one given to the constructor, as the result of find is used unchecked.
    PlainEntry* Acquire(const std::string& url) {
        PlainEntry* entry = entries.find(url)->second.get();
        ++entry->refCount;
        if (entry->parked) {
            // The stored iterator removes the node without a search. Clearing parked keeps a later
            // Acquire from erasing it twice.
            lru.erase(entry->node);
            entry->parked = false;
        }
        return entry;
    }
    void Release(PlainEntry* entry) {
        if (--entry->refCount == 0) {
            // Newly parked entries go to the back, so the front is the one parked longest.
            lru.push_back(entry);
            entry->node = std::prev(lru.end());
            entry->parked = true;
        }
    }
};

void BaselineAcquire(benchmark::State& state) {
    auto urls = Urls(static_cast<int>(state.range(0)));
    PlainCache cache(urls);
    std::size_t i = 0;
    for (auto _ : state) {
        // Counts only climb from 1 here, so the unparking branch is not taken.
        benchmark::DoNotOptimize(cache.Acquire(urls[i]));
        if (++i == urls.size()) {
            i = 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BaselineAcquire)->Arg(100)->Arg(10000);

void BaselineReleaseAndAcquire(benchmark::State& state) {
    auto urls = Urls(static_cast<int>(state.range(0)));
    PlainCache cache(urls);
    std::vector<PlainEntry*> held;
    for (const auto& url : urls) {
        // Looked up ahead of time, so that the timed Release costs no hash lookup.
        held.push_back(cache.entries[url].get());
    }
    std::size_t i = 0;
    for (auto _ : state) {
        cache.Release(held[i]);
        benchmark::DoNotOptimize(cache.Acquire(urls[i]));
        if (++i == urls.size()) {
            i = 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BaselineReleaseAndAcquire)->Arg(100)->Arg(10000);

}  // namespace bench

BENCHMARK_MAIN();
