// Physics.Raycast against N box colliders (most of them missed, as in a
// battle scene's ground query) beside the plainest honest baseline: the same
// slab test over a flat array of axis-aligned boxes with no transforms.
// Reported per query; the per-collider cost is time / N.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

using namespace orv::engine;

namespace {

// Rows of 40 along x, 3 units apart on both axes. The division is done on integers to pick the
// row: i = 99 gives column 19, row 2, so (57, 0, 6).
Vector3 GridPosition(int i) {
    return Vector3(static_cast<float>(i % 40) * 3.0f, 0.0f, static_cast<float>(i / 40) * 3.0f);
}

void BM_PhysicsRaycast(benchmark::State& state) {
    Player player;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        SceneObject* object = SceneObject::Create("Box");
        object->GetTransform()->SetPosition(GridPosition(i));
        object->AddComponent<BoxCollider>();
    }
    // Straight down onto the last box: every collider is tested.
    const Ray ray(GridPosition(count - 1) + Vector3(0, 10, 0), Vector3(0, -1, 0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Physics::Raycast(ray));
    }
    // The rate flag multiplies count by the iterations and divides by the elapsed time, and the
    // invert flag flips that into seconds per collider. 1000 colliders at 5 microseconds per query
    // give 5e-9.
    state.counters["ns_per_collider"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

struct PlainBox {
    Vector3 min, max;
};

void BM_PlainSlabLoop(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<PlainBox> boxes;
    for (int i = 0; i < count; ++i) {
        const Vector3 p = GridPosition(i);
        // Half a unit each way from the centre makes a unit cube, so neighbours 3 units apart
        // never touch.
        boxes.push_back({p - Vector3(0.5f, 0.5f, 0.5f), p + Vector3(0.5f, 0.5f, 0.5f)});
    }
    const Vector3 origin = GridPosition(count - 1) + Vector3(0, 10, 0);
    const Vector3 direction(0, -1, 0);
    for (auto _ : state) {
        float best = std::numeric_limits<float>::infinity();
        for (const PlainBox& box : boxes) {
            // Starting at 0 rejects boxes behind the origin. Starting exit at the nearest hit so
            // far rejects boxes that begin beyond it.
            float enter = 0.0f;
            float exit = best;
            bool miss = false;
            for (int axis = 0; axis < 3 && !miss; ++axis) {
                // A ray parallel to this slab would divide by zero, so only the origin's position
                // decides. The ray points straight down, so x and z take this path, and most boxes
                // drop out on x.
                if (std::abs(direction[axis]) < 1e-12f) {
                    miss = origin[axis] < box.min[axis] || origin[axis] > box.max[axis];
                    continue;
                }
                float t0 = (box.min[axis] - origin[axis]) / direction[axis];
                float t1 = (box.max[axis] - origin[axis]) / direction[axis];
                // A negative direction meets the max face first. From y = 10 downwards, t0 = 10.5
                // and t1 = 9.5, which swap to give an entry at 9.5.
                if (t0 > t1) {
                    std::swap(t0, t1);
                }
                enter = std::max(enter, t0);
                exit = std::min(exit, t1);
                miss = enter > exit;
            }
            if (!miss) {
                // No comparison is needed, since a hit has enter <= exit and exit never exceeds
                // the previous best.
                best = enter;
            }
        }
        benchmark::DoNotOptimize(best);
    }
    state.counters["ns_per_collider"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

// Both sizes run on both sides, so the per-collider figures can be compared as the count grows
// tenfold.
BENCHMARK(BM_PhysicsRaycast)->Arg(100)->Arg(1000);
BENCHMARK(BM_PlainSlabLoop)->Arg(100)->Arg(1000);
BENCHMARK_MAIN();
