// Posing skeletons (animation state update, timeline apply, world
// transforms) beside a plain loop that composes the same bone transforms
// from the same local values, alone and paired in one loop; and rebuilding
// their meshes at two crowd sizes, warm and cold (the cost should be flat
// per skeleton). Interleaved repetitions, medians and ranges:
//   build/bench/skeleton_bench --benchmark_repetitions=9
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only

#include <benchmark/benchmark.h>
#include <time.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "skeleton/AnimationState.h"
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonMesh.h"

namespace {

using namespace orv::skeleton;

constexpr int kBones = 30;
constexpr int kSlots = 40;
constexpr float kFrame = 1.0f / 60.0f;

// A branching skeleton: bone i hangs from bone (i - 1) / 2; every bone has a
// rotate and a translate timeline of three linear keys; 40 region quads.
// With `sharedKeys` all timelines are keyed at 0, 0.5 and 1 s (as when every
// bone is keyed on the same frames); otherwise each timeline's middle key
// has a time of its own, so no two timelines share a key search.
std::shared_ptr<SkeletonData> MakeData(bool sharedKeys = true) {
    auto data = std::make_shared<SkeletonData>();
    for (int i = 0; i < kBones; ++i) {
        BoneData bone;
        bone.name = "bone" + std::to_string(i);
        bone.parent = i == 0 ? -1 : (i - 1) / 2;
        bone.x = 10.0f;
        bone.rotation = static_cast<float>(i * 7 % 90);
        data->bones.push_back(bone);
    }
    data->skins.emplace_back("default");
    for (int i = 0; i < kSlots; ++i) {
        SlotData slot;
        slot.name = "slot" + std::to_string(i);
        slot.bone = i % kBones;
        slot.attachmentName = "quad";
        data->slots.push_back(slot);
        auto quad = std::make_shared<RegionAttachment>("quad");
        quad->width = 8.0f;
        quad->height = 8.0f;
        quad->SetUVs(0.0f, 1.0f, 1.0f, 0.0f, false);
        quad->UpdateOffset();
        data->skins[0].SetAttachment(i, "quad", quad);
    }
    Animation walk;
    walk.name = "walk";
    for (int i = 0; i < kBones; ++i) {
        const auto middle = [&](int timeline) {
            return sharedKeys ? 0.5f : 0.3f + 0.4f * static_cast<float>(timeline) / (2 * kBones);
        };
        CurveTimeline rotate{TimelineType::Rotate,
                             i,
                             {0.0f, middle(2 * i), 1.0f},
                             {0.0f, 30.0f, 0.0f},
                             {{}, {}, {}}};
        CurveTimeline translate{TimelineType::Translate,
                                i,
                                {0.0f, middle(2 * i + 1), 1.0f},
                                {0.0f, 0.0f, 2.0f, 1.0f, 0.0f, 0.0f},
                                {{}, {}, {}}};
        walk.curves.push_back(rotate);
        walk.curves.push_back(translate);
    }
    walk.duration = walk.ComputeDuration();
    walk.Prepare();
    data->animations.push_back(walk);
    return data;
}

struct Crowd {
    explicit Crowd(int count, bool sharedKeys = true) {
        auto data = MakeData(sharedKeys);
        auto mixes = std::make_shared<AnimationStateData>(data);
        for (int i = 0; i < count; ++i) {
            skeletons.push_back(std::make_unique<Skeleton>(data));
            states.push_back(std::make_unique<AnimationState>(mixes));
            states.back()->SetAnimation(0, "walk", true);
            states.back()->Update(0.01f * static_cast<float>(i));
        }
        meshes.resize(count);
    }
    std::vector<std::unique_ptr<Skeleton>> skeletons;
    std::vector<std::unique_ptr<AnimationState>> states;
    std::vector<SkeletonMesh> meshes;
};

// Seconds of CPU this thread has used: a loaded machine that takes the core
// away mid-measurement does not count against either side.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void Pose(Crowd& crowd) {
    for (std::size_t i = 0; i < crowd.skeletons.size(); ++i) {
        crowd.states[i]->Update(kFrame);
        crowd.states[i]->Apply(*crowd.skeletons[i]);
        crowd.skeletons[i]->UpdateWorldTransform();
    }
    benchmark::DoNotOptimize(crowd.skeletons.back()->Bones().back().worldX);
}

// The baseline: the same 3,000 bones' local rotation, position and scale
// composed into world affine transforms down the same hierarchy.
struct PlainCompose {
    struct Local {
        float rotation, x, y, scaleX, scaleY;
        int parent;
    };
    struct World {
        float a, b, c, d, x, y;
    };

    PlainCompose() {
        for (int s = 0; s < 100; ++s) {
            for (int i = 0; i < kBones; ++i) {
                locals.push_back({static_cast<float>(i * 7 % 90), 10.0f, 0.0f, 1.0f, 1.0f,
                                  i == 0 ? -1 : s * kBones + (i - 1) / 2});
            }
        }
        worlds.resize(locals.size());
    }

    void Step() {
        constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;
        phase += 0.5f;
        for (std::size_t i = 0; i < locals.size(); ++i) {
            const Local& l = locals[i];
            const float r = (l.rotation + phase) * kDeg;
            const float la = std::cos(r) * l.scaleX;
            const float lb = -std::sin(r) * l.scaleY;
            const float lc = std::sin(r) * l.scaleX;
            const float ld = std::cos(r) * l.scaleY;
            World& w = worlds[i];
            if (l.parent < 0) {
                w = {la, lb, lc, ld, l.x, l.y};
                continue;
            }
            const World& p = worlds[l.parent];
            w = {p.a * la + p.b * lc, p.a * lb + p.b * ld,         p.c * la + p.d * lc,
                 p.c * lb + p.d * ld, p.a * l.x + p.b * l.y + p.x, p.c * l.x + p.d * l.y + p.y};
        }
        benchmark::DoNotOptimize(worlds.back().x);
    }

    std::vector<Local> locals;
    std::vector<World> worlds;
    float phase = 0.0f;
};

void BM_PoseSkeletons(benchmark::State& state) {
    Crowd crowd(100);
    for (auto _ : state) {
        Pose(crowd);
    }
}
BENCHMARK(BM_PoseSkeletons);

void BM_PlainAffineCompose(benchmark::State& state) {
    PlainCompose plain;
    for (auto _ : state) {
        plain.Step();
    }
}
BENCHMARK(BM_PlainAffineCompose);

// Both of the above in each iteration, in alternating order, each timed on
// its own: whatever else the machine does slows both alike, so the ratio
// (posing over the plain loop) holds steadier than one of two separate runs.
// The argument: 1 if the timelines share their key times, 0 if not.
void BM_PoseOverPlainPaired(benchmark::State& state) {
    Crowd crowd(100, state.range(0) != 0);
    PlainCompose plain;
    double posing = 0.0;
    double baseline = 0.0;
    bool poseFirst = true;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        if (poseFirst) {
            Pose(crowd);
        } else {
            plain.Step();
        }
        const double middle = ThreadSeconds();
        if (poseFirst) {
            plain.Step();
        } else {
            Pose(crowd);
        }
        const double end = ThreadSeconds();
        posing += poseFirst ? middle - start : end - middle;
        baseline += poseFirst ? end - middle : middle - start;
        poseFirst = !poseFirst;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["pose_us"] = posing / iterations * 1e6;
    state.counters["plain_us"] = baseline / iterations * 1e6;
    state.counters["ratio"] = posing / baseline;
}
BENCHMARK(BM_PoseOverPlainPaired)->Arg(1)->Arg(0);

void BM_RebuildMeshes(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    for (std::size_t i = 0; i < crowd.skeletons.size(); ++i) {
        crowd.states[i]->Apply(*crowd.skeletons[i]);
        crowd.skeletons[i]->UpdateWorldTransform();
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < crowd.skeletons.size(); ++i) {
            crowd.meshes[i].Build(*crowd.skeletons[i]);
        }
        benchmark::DoNotOptimize(crowd.meshes.back().positions.data());
    }
}
BENCHMARK(BM_RebuildMeshes)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same rebuild as a game frame meets it: the rest of the frame (drawing,
// scripts) has pushed the skeletons out of every cache level first. Only the
// rebuild is timed. Warm, 100 skeletons stay in a core's own cache between
// rebuilds and 1,000 do not; cold, both sizes start alike, which shows
// whether the cost itself is flat per skeleton.
void BM_RebuildMeshesCold(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    for (std::size_t i = 0; i < crowd.skeletons.size(); ++i) {
        crowd.states[i]->Apply(*crowd.skeletons[i]);
        crowd.skeletons[i]->UpdateWorldTransform();
        crowd.meshes[i].Build(*crowd.skeletons[i]);
    }
    // Larger than the last cache level.
    std::vector<std::uint64_t> other(64u << 20 >> 3);
    std::uint64_t round = 0;
    for (auto _ : state) {
        ++round;
        for (auto& word : other) {
            word += round;
        }
        benchmark::ClobberMemory();
        const double start = ThreadSeconds();
        for (std::size_t i = 0; i < crowd.skeletons.size(); ++i) {
            crowd.meshes[i].Build(*crowd.skeletons[i]);
        }
        benchmark::DoNotOptimize(crowd.meshes.back().positions.data());
        state.SetIterationTime(ThreadSeconds() - start);
    }
}
BENCHMARK(BM_RebuildMeshesCold)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
