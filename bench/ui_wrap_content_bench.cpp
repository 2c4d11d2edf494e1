// Scrolling a recycling list (FlexibleWrapContent, 12 items) over 100 and
// 10,000 data entries, one frame per step, beside the plain list that keeps
// one item object per entry. The recycling list's cost per frame should not
// depend on the entry count.
//
//   build/bench/ui_wrap_content_bench

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Screen.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawRequest.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "toolkit/UICamera.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UIScrollView.h"
#include "toolkit/UITexture.h"
#include "toolkit/UITools.h"
#include "ui/layout/FlexibleWrapContent.h"

namespace {

using namespace orv;
// Twelve items of 40 units make a column of 480, well over the 120 units the clip region shows.
constexpr int kItems = 12;
constexpr float kItemHeight = 40;

// A clipped scroll view over either a fixed set of items or one item per entry, with everything
// else alike so that the two can be compared. data is the model, and shown holds the value each
// item object currently stands for, which the wrap callback rewrites as items are reused.
struct ListScene {
    engine::Player player;
    std::shared_ptr<engine::Texture2D> white = std::make_shared<engine::Texture2D>(2, 2);
    toolkit::UIScrollView* scroll = nullptr;
    std::vector<int> data;
    std::vector<int> shown;
    float position = 0;
    float step = 10;
    float end = 0;
    long long relabels = 0;

    // recycle: 12 items relabelled over the entries; else one item per entry.
    ListScene(int entries, bool recycle) : data(entries) {
        engine::Screen::SetResolution(256, 144, false);
        for (int i = 0; i < entries; ++i) {
            data[i] = i * 7;
        }
        engine::SceneObject* cameraObject = engine::SceneObject::Create("Camera");
        cameraObject->GetTransform()->SetPosition({0, 0, -10});
        auto* camera = cameraObject->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 1;
        cameraObject->AddComponent<toolkit::UICamera>();
        engine::SceneObject* root = engine::SceneObject::Create("Root");
        root->AddComponent<toolkit::UIRoot>();
        root->AddComponent<toolkit::UIPanel>();
        engine::SceneObject* view = toolkit::UITools::AddChild(root);
        auto* clip = view->AddComponent<toolkit::UIPanel>();
        clip->clipping = toolkit::Clipping::SoftClip;
        clip->baseClipRegion = {0, 0, 200, 120};
        scroll = view->AddComponent<toolkit::UIScrollView>();
        engine::SceneObject* content = toolkit::UITools::AddChild(view);
        const int objects = recycle ? kItems : entries;
        shown.resize(objects);
        for (int i = 0; i < objects; ++i) {
            engine::SceneObject* item = toolkit::UITools::AddChild(content);
            // Rows run downwards from 0, so item 3 sits at y = -120.
            item->GetTransform()->SetLocalPosition({0, -kItemHeight * i, 0});
            auto* widget = item->AddComponent<toolkit::UITexture>();
            widget->SetMainTexture(white.get());
            widget->SetDimensions(180, static_cast<int>(kItemHeight));
            shown[i] = data[i];
        }
        // The furthest scroll position: 3,800 for 100 entries and 399,800 for 10,000.
        end = kItemHeight * static_cast<float>(entries) - 200;
        if (recycle) {
            auto* wrap = content->AddComponent<ui::FlexibleWrapContent>();
            wrap->itemSize = static_cast<int>(kItemHeight);
            // Indices are negative and count down the list. For 100 entries they run from -1,
            // which the callback maps to data[0], to -100, which maps to data[99]. The limits and
            // that mapping have to change together.
            wrap->minIndex = -entries;
            wrap->maxIndex = -1;
            // The callback captures this, so the scene must stay at one address while the list can
            // still call it. Its position parameter hides the member of the same name and is the
            // slot in shown, not the scroll offset.
            wrap->onInitializeItem = [this](engine::SceneObject*, int position, int index) {
                shown[position] = data[-index - 1];
                ++relabels;
            };
            player.Frame(1.0f / 60);
            wrap->SortBasedOnScrollMovement(true);
        }
        player.Frame(1.0f / 60);
    }

    // Runs before the members are destroyed, so the last frame's submissions are gone before the
    // texture is released.
    ~ListScene() { engine::DrawSubmissions::Clear(); }

    // One frame of scrolling, back and forth over the whole list.
    void Step() {
        // Turns round before a step would leave the range. With 100 entries, at 3,800 the next
        // step would reach 3,810, so step becomes -10 and the position 3,790; at 0 it turns
        // positive again.
        if (position + step > end || position + step < 0) {
            step = -step;
        }
        position += step;
        scroll->MoveRelative({0, step, 0});
        player.Frame(1.0f / 60);
    }
};

void BM_RecyclingListFrame(benchmark::State& state) {
    ListScene scene(static_cast<int>(state.range(0)), true);
    // Setup can relabel items too, so the count is taken here and only relabels made while
    // scrolling are averaged.
    const long long before = scene.relabels;
    for (auto _ : state) {
        scene.Step();
        benchmark::DoNotOptimize(scene.shown.data());
    }
    // Items relabelled per frame: 10 of 40 units a frame is a quarter, so the
    // list really recycles as it scrolls.
    state.counters["relabels"] = benchmark::Counter(static_cast<double>(scene.relabels - before),
                                                    benchmark::Counter::kAvgIterations);
}
// The same 12 items serve both entry counts, so the two timings can be compared directly.
BENCHMARK(BM_RecyclingListFrame)->Arg(100)->Arg(10000);

void BM_PlainListFrame(benchmark::State& state) {
    // Creates as many item objects as there are entries, 10,000 in the larger case, before timing
    // starts.
    ListScene scene(static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        scene.Step();
        benchmark::DoNotOptimize(scene.shown.data());
    }
}
BENCHMARK(BM_PlainListFrame)->Arg(100)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
