// Posing skeletons (animation state update, timeline apply, world
// transforms) beside a plain loop that composes the same bone transforms
// from the same local values, and rebuilding their meshes at two crowd sizes
// (the cost should be flat per skeleton).
//   build/bench/skeleton_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only

#include <benchmark/benchmark.h>

#include <cmath>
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
std::shared_ptr<SkeletonData> MakeData() {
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
        CurveTimeline rotate{
            TimelineType::Rotate, i, {0.0f, 0.5f, 1.0f}, {0.0f, 30.0f, 0.0f}, {{}, {}, {}}};
        CurveTimeline translate{TimelineType::Translate,
                                i,
                                {0.0f, 0.5f, 1.0f},
                                {0.0f, 0.0f, 2.0f, 1.0f, 0.0f, 0.0f},
                                {{}, {}, {}}};
        walk.curves.push_back(rotate);
        walk.curves.push_back(translate);
    }
    walk.duration = walk.ComputeDuration();
    data->animations.push_back(walk);
    return data;
}

struct Crowd {
    explicit Crowd(int count) {
        auto data = MakeData();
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

void BM_PoseSkeletons(benchmark::State& state) {
    Crowd crowd(100);
    for (auto _ : state) {
        for (std::size_t i = 0; i < crowd.skeletons.size(); ++i) {
            crowd.states[i]->Update(kFrame);
            crowd.states[i]->Apply(*crowd.skeletons[i]);
            crowd.skeletons[i]->UpdateWorldTransform();
        }
        benchmark::DoNotOptimize(crowd.skeletons.back()->Bones().back().worldX);
    }
}
BENCHMARK(BM_PoseSkeletons);

// The baseline: the same 3,000 bones' local rotation, position and scale
// composed into world affine transforms down the same hierarchy.
void BM_PlainAffineCompose(benchmark::State& state) {
    struct Local {
        float rotation, x, y, scaleX, scaleY;
        int parent;
    };
    struct World {
        float a, b, c, d, x, y;
    };
    std::vector<Local> locals;
    for (int s = 0; s < 100; ++s) {
        for (int i = 0; i < kBones; ++i) {
            locals.push_back({static_cast<float>(i * 7 % 90), 10.0f, 0.0f, 1.0f, 1.0f,
                              i == 0 ? -1 : s * kBones + (i - 1) / 2});
        }
    }
    std::vector<World> worlds(locals.size());
    constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;
    float phase = 0.0f;
    for (auto _ : state) {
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
}
BENCHMARK(BM_PlainAffineCompose);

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

}  // namespace

BENCHMARK_MAIN();
