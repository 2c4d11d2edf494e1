// Per-frame cost of behaviours with an Update, and of resuming routines that
// wait a frame, each beside a plain loop making the same number of virtual
// calls on heap objects of a similar size.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Player.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"

// The classes have external linkage so that the compiler cannot prove the
// dynamic type of the baseline's objects and skip the virtual calls, and the
// program is built without speculative devirtualization (bench/CMakeLists),
// so that the plain loops make the calls the engine makes.
namespace bench {

using namespace orv::engine;

constexpr int kCount = 10000;

class Ticker : public Behaviour {
    ORV_TYPE(Ticker, Behaviour)
public:
    int ticks = 0;
    // Public so that the baseline can call it directly.
    void Update() override { ++ticks; }
};

// The baseline: what a hand-written engine would do at the least.
struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
    char padding[192];  // about the size of a behaviour
};
struct Plain : PlainBase {
    int ticks = 0;
    void Update() override { ++ticks; }
};

void PlainVirtualCalls(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> objects;
    for (int i = 0; i < kCount; ++i) {
        objects.push_back(std::make_unique<Plain>());
    }
    benchmark::DoNotOptimize(objects.data());
    for (auto _ : state) {
        for (auto& object : objects) {
            object->Update();
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(PlainVirtualCalls);

// What GCC made of the loop above before this program was built with
// -fno-devirtualize-speculatively: it compared each vtable entry with
// Plain::Update and inlined the increment, so no call was made at all. Kept
// to show the distance to a loop with no calls.
void InlinedIncrements(benchmark::State& state) {
    std::vector<std::unique_ptr<Plain>> objects;
    for (int i = 0; i < kCount; ++i) {
        objects.push_back(std::make_unique<Plain>());
    }
    benchmark::DoNotOptimize(objects.data());
    for (auto _ : state) {
        for (auto& object : objects) {
            ++object->ticks;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(InlinedIncrements);

void FrameWithBehaviourUpdates(benchmark::State& state) {
    Player player;
    for (int i = 0; i < kCount; ++i) {
        SceneObject::Create("ticker")->AddComponent<Ticker>();
    }
    player.Frame(0.0f);  // Start for all
    for (auto _ : state) {
        player.Frame(0.0f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(FrameWithBehaviourUpdates);

// The same virtual calls on the same behaviours, made by a plain loop: the
// engine's own cost per call is the difference.
void PlainLoopOverTheSameBehaviours(benchmark::State& state) {
    Player player;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < kCount; ++i) {
        tickers.push_back(SceneObject::Create("ticker")->AddComponent<Ticker>());
    }
    benchmark::DoNotOptimize(tickers.data());
    for (auto _ : state) {
        for (Ticker* ticker : tickers) {
            ticker->Update();
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(PlainLoopOverTheSameBehaviours);

// An empty frame, to separate the fixed cost of a frame from the calls.
void EmptyFrame(benchmark::State& state) {
    Player player;
    for (auto _ : state) {
        player.Frame(0.0f);
    }
}
BENCHMARK(EmptyFrame);

Routine EveryFrame(int& counter) {
    while (true) {
        ++counter;
        co_await NextFrame{};
    }
}

class Host : public Behaviour {
    ORV_TYPE(Host, Behaviour)
};

void FrameWithRoutinesWaitingAFrame(benchmark::State& state) {
    Player player;
    auto* host = SceneObject::Create("host")->AddComponent<Host>();
    int counter = 0;
    for (int i = 0; i < kCount; ++i) {
        host->StartRoutine(EveryFrame(counter));
    }
    player.Frame(0.0f);
    for (auto _ : state) {
        player.Frame(0.0f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(FrameWithRoutinesWaitingAFrame);

}  // namespace bench

BENCHMARK_MAIN();
