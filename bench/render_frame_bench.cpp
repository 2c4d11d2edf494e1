// The render layer's frame cost.
//
// Sprites: a frame of 2,000 sprites sharing one material and texture (one
// batched draw after culling, sorting and batching), beside a plain GL ES
// loop that builds the same 8,000 vertices on the CPU and issues the same
// single draw into its own framebuffer. Both end by reading one pixel, so
// each iteration waits for its frame.
//
// Culled: frames whose renderers all lie outside the camera, at 100, 1,000
// and 10,000 renderers; "time_per_renderer" (seconds) should stay flat.
//
// Run (Release for figures; repetitions smooth a busy machine; do not
// interleave: the baseline's raw GL calls leave state behind the device's
// back, so it runs after the render layer's cases):
//   build/bench/render_frame_bench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/Screen.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderPhase.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/gl/GlslSources.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace {

using namespace orv::engine;

constexpr int kWidth = 256;
constexpr int kHeight = 144;
constexpr int kSprites = 2000;

Camera* MakeCamera() {
    SceneObject* object = SceneObject::Create("Camera");
    object->GetTransform()->SetPosition({0, 0, -10});
    auto* camera = object->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 1.0f;
    camera->clearFlags = CameraClearFlags::SolidColor;
    return camera;
}

// Where sprite i sits: a grid over the view.
Vector3 SpritePosition(int i) {
    return {-1.7f + 3.4f * static_cast<float>(i % 50) / 50.0f,
            -0.9f + 1.8f * static_cast<float>(i / 50) / 40.0f, 0};
}

void WaitForFrame() {
    Color32 pixel;
    RenderDevice::Get().ReadPixels(ScreenTarget(), {0, 0, 1, 1}, &pixel);
    benchmark::DoNotOptimize(pixel);
}

void BM_TwoThousandSprites(benchmark::State& state) {
    Screen::SetResolution(kWidth, kHeight, false);
    Player player;
    MakeCamera();
    auto texture = std::make_shared<Texture2D>(8, 8);
    texture->Apply();
    auto sprite = Sprite::Create(texture.get(), Rect(0, 0, 8, 8), {0.5f, 0.5f}, 200.0f);
    for (int i = 0; i < kSprites; ++i) {
        SceneObject* object = SceneObject::Create("Sprite");
        object->GetTransform()->SetPosition(SpritePosition(i));
        object->AddComponent<SpriteRenderer>()->SetSprite(sprite.get());
    }
    RenderPhase::RenderCameras();
    WaitForFrame();
    DeviceStats& stats = RenderDevice::Get().Stats();
    const DeviceStats before = stats;
    for (auto _ : state) {
        RenderPhase::RenderCameras();
        WaitForFrame();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["draws_per_frame"] =
        static_cast<double>(stats.drawCalls - before.drawCalls) / frames;
    state.counters["vertices_per_frame"] =
        static_cast<double>(stats.vertices - before.vertices) / frames;
    state.counters["state_changes_per_frame"] =
        static_cast<double>(stats.stateChanges - before.stateChanges) / frames;
    Screen::Reset();
}
BENCHMARK(BM_TwoThousandSprites)->Unit(benchmark::kMicrosecond);

// The baseline: the same vertices built and drawn with raw GL ES calls,
// through the same GLSL program the render layer uses for sprites.
GLuint CompileProgram() {
    auto compile = [](GLenum kind, std::string_view source) {
        GLuint shader = glCreateShader(kind);
        const char* text = source.data();
        const auto length = static_cast<GLint>(source.size());
        glShaderSource(shader, 1, &text, &length);
        glCompileShader(shader);
        return shader;
    };
    const orv::engine::gl::GlslProgram& sprite = orv::engine::gl::GlslFor(DeviceProgram::Sprite);
    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, sprite.vertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, sprite.fragment));
    glLinkProgram(program);
    return program;
}

void BM_PlainGlBatchedDraw(benchmark::State& state) {
    RenderDevice::Get();  // the context
    GLuint color = 0, depth = 0, framebuffer = 0, texture = 0, vao = 0, vbo = 0, ibo = 0;
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    std::vector<Color32> pixels(64, Color32(255, 255, 255, 255));
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    GLuint program = CompileProgram();
    glUseProgram(program);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    const auto stride = static_cast<GLsizei>(sizeof(DrawVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(DrawVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(DrawVertex, color)));
    const Matrix4x4 viewProjection =
        Matrix4x4::Ortho(-16.0f / 9.0f, 16.0f / 9.0f, -1, 1, 0.3f, 1000.0f) *
        Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::Translate({0, 0, 10});
    glUniformMatrix4fv(glGetUniformLocation(program, "uMatrix"), 1, GL_FALSE, &viewProjection.m00);
    glUniform4f(glGetUniformLocation(program, "_Color"), 1, 1, 1, 1);
    // The render layer's state for a transparent queue: blended, depth
    // tested, not written.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    std::vector<Matrix4x4> placements;
    for (int i = 0; i < kSprites; ++i) {
        placements.push_back(Matrix4x4::Translate(SpritePosition(i)));
    }
    std::vector<DrawVertex> vertices;
    std::vector<std::uint32_t> indices;
    const float h = 0.02f;
    for (auto _ : state) {
        vertices.clear();
        indices.clear();
        for (const Matrix4x4& m : placements) {
            const auto base = static_cast<std::uint32_t>(vertices.size());
            vertices.push_back({m.MultiplyPoint3x4({-h, -h, 0}), {0, 0}});
            vertices.push_back({m.MultiplyPoint3x4({h, -h, 0}), {1, 0}});
            vertices.push_back({m.MultiplyPoint3x4({h, h, 0}), {1, 1}});
            vertices.push_back({m.MultiplyPoint3x4({-h, h, 0}), {0, 1}});
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDepthMask(GL_FALSE);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DrawVertex)),
                     vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT,
                       nullptr);
        Color32 pixel;
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
        benchmark::DoNotOptimize(pixel);
    }
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &depth);
    glDeleteTextures(1, &color);
    glDeleteTextures(1, &texture);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
}
BENCHMARK(BM_PlainGlBatchedDraw)->Unit(benchmark::kMicrosecond);

void BM_CulledRenderers(benchmark::State& state) {
    Screen::SetResolution(kWidth, kHeight, false);
    Player player;
    MakeCamera();
    auto mesh = Mesh::CreateQuad(1, 1);
    auto material = std::make_shared<Material>(Shader::Find("Unlit/Texture"));
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        SceneObject* object = SceneObject::Create("Away");
        // Far to the right of the view.
        object->GetTransform()->SetPosition({100.0f + static_cast<float>(i % 100), 0, 0});
        object->AddComponent<MeshFilter>()->SetSharedMesh(mesh.get());
        object->AddComponent<MeshRenderer>()->SetSharedMaterial(material.get());
    }
    RenderPhase::RenderCameras();
    WaitForFrame();
    for (auto _ : state) {
        RenderPhase::RenderCameras();
        WaitForFrame();
    }
    state.counters["time_per_renderer"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Screen::Reset();
}
BENCHMARK(BM_CulledRenderers)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

// Mesa's software rasterizer runs on the calling thread, so CPU time counts
// all of a frame's work and none of its worker threads' waiting.
int main(int argc, char** argv) {
    setenv("LP_NUM_THREADS", "0", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
