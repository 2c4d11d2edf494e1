// Baked soldiers stepping per frame: N SheetAnimMesh soldiers in a stepped
// player (frames of 1/60 s), beside a plain loop doing the same step
// arithmetic and mesh-pointer swap on N structs. Items are soldiers, so
// the time per soldier reads off items_per_second; it should stay flat from
// 50 to 500 soldiers.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "effects/SheetAnimInfo.h"
#include "effects/SheetAnimMesh.h"
#include "engine/anim/Animation.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace {

using namespace orv;
using namespace orv::engine;

constexpr float kFrame = 1.0f / 60.0f;

// A one-bone model with a 1-second moving clip: 121 baked meshes.
void BakeModel() {
    SceneObject* root = SceneObject::Create("model");
    Transform* bone = SceneObject::Create("bone")->GetTransform();
    bone->SetParent(root->GetTransform());
    auto mesh = std::make_shared<Mesh>();
    for (int i = 0; i < 300; ++i) {
        mesh->vertices.push_back({0.01f * i, 1, 0});
        BoneWeight w;
        w.weight0 = 1.0f;
        mesh->boneWeights.push_back(w);
    }
    for (int i = 0; i + 2 < 300; i += 3) {
        mesh->triangles.insert(mesh->triangles.end(), {i, i + 1, i + 2});
    }
    mesh->bindposes = {Matrix4x4::identity};
    auto* renderer = root->AddComponent<SkinnedMeshRenderer>();
    renderer->SetSharedMesh(mesh.get());
    renderer->bones = {bone};
    auto clip = std::make_shared<AnimationClip>("moving", 1.0f, WrapMode::Loop);
    clip->SetCurve("bone", "localPosition.x", AnimationCurve::Linear(0, 0, 1, 1));
    root->AddComponent<Animation>()->AddClip(clip, "moving");
    SheetAnimInfo::Instance().BakeModel(*root, 1);
    Object::DestroyImmediate(root);
}

void BM_SheetAnimMeshSoldiers(benchmark::State& state) {
    Player player;
    BakeModel();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        SceneObject::Create("soldier")->AddComponent<SheetAnimMesh>()->Init(1, 1, 0, nullptr);
    }
    for (auto _ : state) {
        player.Frame(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * count);
    SheetAnimInfo::Instance().DestroyAllMeshes();
}
BENCHMARK(BM_SheetAnimMeshSoldiers)->Arg(50)->Arg(500);

// The same step on plain structs: timer, catch-up, wrap, pointer swap.
struct PlainSoldier {
    float timer = 0.0f;
    int step = 1;
    const Mesh* shown = nullptr;
};

void BM_PlainStepLoop(benchmark::State& state) {
    std::vector<std::shared_ptr<Mesh>> meshes(121);
    for (auto& mesh : meshes) {
        mesh = std::make_shared<Mesh>();
    }
    const int keyframes = static_cast<int>(meshes.size());
    std::vector<PlainSoldier> soldiers(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < soldiers.size(); ++i) {
        soldiers[i].step = 1 + static_cast<int>(i % 60);
    }
    for (auto _ : state) {
        for (PlainSoldier& s : soldiers) {
            s.timer += kFrame;
            if (s.timer < 0.025f) {
                continue;
            }
            const int a = static_cast<int>((s.timer - 0.025f) * 40.0f);
            s.step += a + 1;
            if (s.step > keyframes) {
                s.step -= keyframes;
            }
            s.timer -= static_cast<float>(a + 1) * 0.025f;
            s.shown = meshes[static_cast<std::size_t>(s.step - 1)].get();
        }
        benchmark::DoNotOptimize(soldiers.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainStepLoop)->Arg(50)->Arg(500);

}  // namespace

BENCHMARK_MAIN();
