// The panel pass over 1,000 sprites of one atlas: after one sprite moved
// (its draw call is rebuilt) beside filling a vertex buffer of the same
// quads in a plain loop, the pass over an unchanged panel (no rebuild), and
// a touch's ray test against 1,000 widgets (per widget).
//
//   build/bench/toolkit_panel_bench

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/Screen.h"
#include "engine/assets/Material.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawRequest.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "toolkit/PanelSystem.h"
#include "toolkit/UIAtlas.h"
#include "toolkit/UICamera.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UISprite.h"
#include "toolkit/UITools.h"

namespace {

using namespace orv;
constexpr int kSprites = 1000;

// A camera, a root with panel and atlas, and a grid of sprites under it. The material and atlas
// are given raw pointers, while the shared pointers here hold the texture and material for the
// life of the scene. The constructor ends with one pass, so the timed loops start from a panel
// that has already been built.
struct Scene {
    engine::Player player;
    std::shared_ptr<engine::Texture2D> texture = std::make_shared<engine::Texture2D>(64, 64);
    std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>();
    engine::SceneObject* root = nullptr;
    std::vector<toolkit::UISprite*> sprites;

    explicit Scene(bool targets = false) {
        engine::Screen::SetResolution(1280, 720, false);
        material->SetMainTexture(texture.get());
        engine::SceneObject* cameraObject = engine::SceneObject::Create("Camera");
        cameraObject->GetTransform()->SetPosition({0, 0, -10});
        auto* camera = cameraObject->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 1;
        cameraObject->AddComponent<toolkit::UICamera>();
        root = engine::SceneObject::Create("Root");
        root->AddComponent<toolkit::UIRoot>();
        root->AddComponent<toolkit::UIPanel>();
        auto* atlas = root->AddComponent<toolkit::UIAtlas>();
        atlas->SetSpriteMaterial(material.get());
        // The icon covers 32 by 32 of the 64 by 64 texture, which is half of it each way. The
        // plain loop below uses texture coordinates that also span 0.5 each way.
        atlas->SetSpriteList({{"icon", 0, 0, 32, 32}});
        for (int i = 0; i < kSprites; ++i) {
            engine::SceneObject* go = toolkit::UITools::AddChild(root);
            // Forty columns 30 units apart and 25 rows 27 units apart. Sprite 500 falls in column
            // 20, row 12, at (0, -16), and the last one at (570, 308). At 28 by 25 units each,
            // neighbours stay 2 units apart.
            go->GetTransform()->SetLocalPosition(
                {-600.0f + (i % 40) * 30.0f, -340.0f + (i / 40) * 27.0f, 0});
            auto* sprite = go->AddComponent<toolkit::UISprite>();
            sprite->SetAtlas(atlas);
            sprite->SetSpriteName("icon");
            sprite->SetDimensions(28, 25);
            sprite->SetDepth(i);
            // Off unless the scene is built for the ray test.
            sprite->raycastTarget = targets;
            sprites.push_back(sprite);
        }
        Pass();
    }

    static void Pass() {
        toolkit::PanelSystem::Pass();
        // Nothing here draws what a pass submits, so the submissions are dropped before the next
        // pass.
        engine::DrawSubmissions::Clear();
    }
};

void PanelRebuildAfterOneChange(benchmark::State& state) {
    Scene scene;
    engine::Transform* moved = scene.sprites[500]->GetTransform();
    float x = 0;
    for (auto _ : state) {
        // Flips between 1 and 0 so that the position differs from the last one in every iteration;
        // writing the same value again would leave nothing changed to measure.
        x = x == 0 ? 1 : 0;
        moved->SetLocalPosition({x, 0, 0});
        Scene::Pass();
    }
    // One sprite moves, but all 1,000 are counted, because the cost being spread is that of
    // rebuilding their common draw call.
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(PanelRebuildAfterOneChange);

// The baseline: the same 1,000 quads into a fresh vertex buffer, placed by
// a matrix from their positions and sizes.
void PlainVertexBufferLoop(benchmark::State& state) {
    struct Quad {
        engine::Vector3 position;
        float w, h;
    };
    std::vector<Quad> quads;
    for (int i = 0; i < kSprites; ++i) {
        quads.push_back({{-600.0f + (i % 40) * 30.0f, -340.0f + (i / 40) * 27.0f, 0}, 28, 25});
    }
    // Scales 720 units of height down to 2, the height an orthographic size of 1 shows, so y =
    // -340 becomes about -0.944.
    const engine::Matrix4x4 toPanel = engine::Matrix4x4::Scale({2.0f / 720, 2.0f / 720, 1});
    for (auto _ : state) {
        // Allocated anew in each iteration, so the baseline includes the cost of allocation. The
        // reserves for 4,000 vertices and 6,000 indices keep the vectors from growing inside the
        // loop.
        auto geometry = std::make_shared<engine::DrawGeometry>();
        geometry->vertices.reserve(kSprites * 4);
        geometry->indices.reserve(kSprites * 6);
        for (const Quad& q : quads) {
            const engine::Matrix4x4 m = toPanel * engine::Matrix4x4::Translate(q.position);
            const float x0 = -q.w / 2, x1 = q.w / 2, y0 = -q.h / 2, y1 = q.h / 2;
            const engine::Color32 c{255, 255, 255, 255};
            // The index of this quad's first vertex, read before the four are added. The third
            // quad has v = 8 and the indices 8, 9, 10, 8, 10, 11, two triangles that share a
            // diagonal.
            const auto v = static_cast<std::uint32_t>(geometry->vertices.size());
            geometry->vertices.push_back({m.MultiplyPoint3x4({x0, y0, 0}), {0, 0.5f}, c});
            geometry->vertices.push_back({m.MultiplyPoint3x4({x0, y1, 0}), {0, 1}, c});
            geometry->vertices.push_back({m.MultiplyPoint3x4({x1, y1, 0}), {0.5f, 1}, c});
            geometry->vertices.push_back({m.MultiplyPoint3x4({x1, y0, 0}), {0.5f, 0.5f}, c});
            geometry->indices.insert(geometry->indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
        }
        benchmark::DoNotOptimize(geometry);
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(PlainVertexBufferLoop);

void PanelPassUnchanged(benchmark::State& state) {
    Scene scene;
    // Index 0 is valid because the scene's constructor has already run a pass. Taking the count
    // here leaves the rebuilds of that setup out of the difference.
    const int before = scene.root->GetComponent<toolkit::UIPanel>()->drawCalls()[0]->rebuildCount;
    for (auto _ : state) {
        Scene::Pass();
    }
    const int after = scene.root->GetComponent<toolkit::UIPanel>()->drawCalls()[0]->rebuildCount;
    // A total for the whole run, not an average, so a single unwanted rebuild shows up as 1.
    state.counters["rebuilds"] = after - before;
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(PanelPassUnchanged);

void HitTestPerWidget(benchmark::State& state) {
    Scene scene(true);
    toolkit::UIHit hit;
    for (auto _ : state) {
        // The point is the centre of the 1280 by 720 screen.
        benchmark::DoNotOptimize(toolkit::UICamera::Raycast({640, 360}, hit));
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
    // Rate and invert together give elapsed time divided by count, in seconds: 10 rays in 1 ms are
    // 10,000 widget tests, or 100 ns for each widget.
    state.counters["ns_per_widget"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSprites,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(HitTestPerWidget);

}  // namespace

BENCHMARK_MAIN();
