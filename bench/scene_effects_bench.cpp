// The CPU cost of projected shadows and a water reflection: a frame whose
// camera draws 200 mesh renderers over a ground receiver and a water
// surface, with the effects off (one camera pass) and on (three passes: the
// shadow camera renders the casters flat into its 1024 x 1024 texture, the
// water's mirrored camera renders the reflection, then the main camera
// draws everything and the receiver a second time).
//
// Paired: every iteration renders the plain frame and then the frame with
// the effects, on the same scene, the effects switched by their own
// components. Counters (microseconds of CPU per frame): plain_us,
// effects_us, and each pass of the effects frame measured alone:
// shadow_pass_us, reflection_pass_us, main_pass_us. extra_over_plain =
// (effects - plain) / plain; the goal is at most 2.2 (the effects draw the
// scene twice more).
//
// CPU is the calling thread's: on a device the GPU rasterizes, so Mesa's
// rasterizing runs on its own worker threads here and only the engine's
// work and the driver's front end are counted (LP_NUM_THREADS=0 would put
// the software rasterizing of the 1024 x 1024 shadow texture and the 512 x
// 512 reflection on the calling thread and measure llvmpipe instead).
//
// BM_DepthOfFieldBesidePlainFrame: the same scene with the effects off,
// paired again: the plain frame, then the frame whose camera's volume runs
// the depth of field (the depth copied into the camera's depth texture,
// the circles pass and the gather over the 256 x 144 image). Counters:
// plain_us / dof_us (CPU of the calling thread) and plain_wall_us /
// dof_wall_us (elapsed, which holds Mesa's rasterizing of the two full-size
// passes), with dof_over_plain and dof_wall_over_plain their ratios;
// depth_only_us / depth_only_wall_us: a third frame of each iteration whose
// camera only asks for its depth texture (the copy alone), and
// bloom_only_us / bloom_only_wall_us: a fourth with the volume's bloom
// instead (four passes over the image), a sibling pass for scale.
//
// Run (Release):
//   build-rel/bench/scene_effects_bench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/Screen.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawRequest.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderPhase.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "render/shadow/ShadowCameraCtrl.h"
#include "render/shadow/WaterReflection.h"

namespace {

using namespace orv::engine;
using orv::render::ShadowCameraCtrl;
using orv::render::WaterReflection;

constexpr int kWidth = 256;
constexpr int kHeight = 144;
constexpr int kRenderers = 200;
constexpr int kCasterLayer = 9;

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void WaitForFrame() {
    Color32 pixel;
    RenderDevice::Get().ReadPixels(ScreenTarget(), {0, 0, 1, 1}, &pixel);
    benchmark::DoNotOptimize(pixel);
}

struct Scene {
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::vector<std::shared_ptr<Material>> materials;
    Camera* main = nullptr;
    ShadowCameraCtrl* shadow = nullptr;
    WaterReflection* water = nullptr;

    Material* Unlit(const char* shader, const Color& color) {
        materials.push_back(std::make_shared<Material>(Shader::Find(shader)));
        materials.back()->SetColor("_Color", color);
        return materials.back().get();
    }

    SceneObject* Place(const char* name, std::shared_ptr<Mesh> mesh, const Vector3& position,
                       Material* material, int layer) {
        meshes.push_back(std::move(mesh));
        SceneObject* object = SceneObject::Create(name);
        object->SetLayer(layer);
        object->GetTransform()->SetPosition(position);
        object->AddComponent<MeshFilter>()->SetSharedMesh(meshes.back().get());
        object->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
        return object;
    }

    // 200 small boxes' tops in a 20 x 10 grid above a ground and a pool.
    void Build() {
        SceneObject* cameraObject = SceneObject::Create("Main");
        cameraObject->GetTransform()->SetPositionAndRotation({0, 8, -10},
                                                             Quaternion::Euler(35, 0, 0));
        main = cameraObject->AddComponent<Camera>();
        main->clearFlags = CameraClearFlags::SolidColor;
        Material* unit = Unlit("Unlit/Texture", Color(0.8f, 0.3f, 0.2f, 1));
        for (int i = 0; i < kRenderers; ++i) {
            const Vector3 at(-5.0f + 0.5f * static_cast<float>(i % 20),
                             0.5f + 0.1f * static_cast<float>(i % 3),
                             -2.0f + 0.5f * static_cast<float>(i / 20));
            SceneObject* object =
                Place("Unit", Mesh::CreatePlane(0.3f, 0.3f), at, unit, kCasterLayer);
            object->SetTag("ShadowProjector");
        }
        Place("Ground", Mesh::CreatePlane(16, 8), {0, 0, 0}, Unlit("Unlit/Texture", Color::white),
              0)
            ->SetTag("ShadowReciver");
        Material* pool = Unlit("Scene/Water", Color::white);
        water = Place("Water", Mesh::CreatePlane(16, 6), {0, -0.05f, 7}, pool,
                      WaterReflection::kWaterLayer)
                    ->AddComponent<WaterReflection>();

        SceneObject* light = SceneObject::Create("Shadow");
        light->GetTransform()->SetPositionAndRotation({0, 8, -6}, Quaternion::Euler(60, 0, 0));
        auto* lightCamera = light->AddComponent<Camera>();
        lightCamera->cullingMask = 1 << kCasterLayer;
        shadow = light->AddComponent<ShadowCameraCtrl>();
        lightCamera->orthographicSize = 8.0f;
        lightCamera->farClipPlane = 30.0f;
    }

    void SetEffects(bool on) {
        shadow->SetEnabled(on);
        shadow->_ProjectorCamera()->SetEnabled(on);
        water->useReflection = on;
    }
};

// Seconds of CPU for one call of `work`, waited for.
template <class F>
double Timed(F&& work) {
    const double start = CpuSeconds();
    work();
    WaitForFrame();
    return CpuSeconds() - start;
}

void BM_ShadowsAndReflectionBesidePlainFrame(benchmark::State& state) {
    Screen::SetResolution(kWidth, kHeight, false);
    Player player;
    Scene scene;
    scene.Build();
    for (int i = 0; i < 3; ++i) {
        player.Frame(1.0f / 60.0f);
    }
    Camera* reflection = scene.water->ReflectionCameraFor(*scene.main);
    double plain = 0, effects = 0, shadowPass = 0, reflectionPass = 0, mainPass = 0;
    for (auto _ : state) {
        scene.SetEffects(false);
        plain += Timed([&] { player.Frame(1.0f / 60.0f); });
        scene.SetEffects(true);
        effects += Timed([&] { player.Frame(1.0f / 60.0f); });

        // The three passes of that frame one by one, outside the frame.
        shadowPass += Timed([&] { scene.shadow->_ProjectorCamera()->Render(); });
        if (reflection) {
            reflectionPass += Timed([&] { reflection->Render(); });
        }
        scene.water->useReflection = false;
        scene.shadow->RenderProjectors(scene.shadow->_ProjectorCamera(),
                                       scene.shadow->_ShadowProjectors(),
                                       scene.shadow->_ProjectorMaterialShadow());
        mainPass += Timed([&] { scene.main->Render(); });
        DrawSubmissions::Clear();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["plain_us"] = plain / n * 1e6;
    state.counters["effects_us"] = effects / n * 1e6;
    state.counters["shadow_pass_us"] = shadowPass / n * 1e6;
    state.counters["reflection_pass_us"] = reflectionPass / n * 1e6;
    state.counters["main_pass_us"] = mainPass / n * 1e6;
    state.counters["extra_over_plain"] = plain > 0 ? (effects - plain) / plain : 0;
    Screen::Reset();
}
BENCHMARK(BM_ShadowsAndReflectionBesidePlainFrame)->Unit(benchmark::kMicrosecond);

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void BM_DepthOfFieldBesidePlainFrame(benchmark::State& state) {
    Screen::SetResolution(kWidth, kHeight, false);
    Player player;
    Scene scene;
    scene.Build();
    scene.SetEffects(false);
    auto* volume = scene.main->GetSceneObject()->AddComponent<PostProcessVolume>();
    volume->sharedProfile = std::make_shared<PostProcessProfile>();
    DepthOfFieldSettings& dof = volume->sharedProfile->AddSettings<DepthOfFieldSettings>();
    // Focused on the front rows: the far ones and the pool blur.
    dof.focusDistance = 10.0f;
    dof.aperture = 1.4f;
    dof.focalLength = 85.0f;
    for (int i = 0; i < 3; ++i) {
        player.Frame(1.0f / 60.0f);
    }
    double plain = 0, withDof = 0, plainWall = 0, dofWall = 0, depth = 0, depthWall = 0;
    double bloom = 0, bloomWall = 0;
    auto frame = [&](double& cpu, double& wall) {
        const double start = WallSeconds();
        cpu += Timed([&] { player.Frame(1.0f / 60.0f); });
        wall += WallSeconds() - start;
    };
    for (auto _ : state) {
        volume->SetEnabled(false);
        frame(plain, plainWall);
        scene.main->depthTextureMode = DepthTextureMode::Depth;
        frame(depth, depthWall);
        scene.main->depthTextureMode = DepthTextureMode::None;
        volume->SetEnabled(true);
        frame(withDof, dofWall);
        dof.enabled = false;
        volume->sharedProfile->bloom.enabled = true;
        frame(bloom, bloomWall);
        volume->sharedProfile->bloom.enabled = false;
        dof.enabled = true;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["plain_us"] = plain / n * 1e6;
    state.counters["dof_us"] = withDof / n * 1e6;
    state.counters["plain_wall_us"] = plainWall / n * 1e6;
    state.counters["dof_wall_us"] = dofWall / n * 1e6;
    state.counters["depth_only_us"] = depth / n * 1e6;
    state.counters["depth_only_wall_us"] = depthWall / n * 1e6;
    state.counters["bloom_only_us"] = bloom / n * 1e6;
    state.counters["bloom_only_wall_us"] = bloomWall / n * 1e6;
    state.counters["dof_over_plain"] = plain > 0 ? withDof / plain : 0;
    state.counters["dof_wall_over_plain"] = plainWall > 0 ? dofWall / plainWall : 0;
    Screen::Reset();
}
BENCHMARK(BM_DepthOfFieldBesidePlainFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
