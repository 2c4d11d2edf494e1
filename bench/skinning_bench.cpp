// Skinning a 2,000-vertex mesh with four weights per vertex through the
// engine's CPU skinning, beside a plain matrix-palette loop (weighted sum
// of the four transformed points) over the same data.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Skinning.h"

namespace {

using namespace orv::engine;

constexpr int kVertices = 2000;
constexpr int kBones = 32;

// Each benchmark builds its own copy before its timed loop, and nothing here is random, so both
// skin identical data.
struct Fixture {
    Mesh mesh;
    std::vector<Matrix4x4> palette;

    Fixture() {
        for (int b = 0; b < kBones; ++b) {
            // Bone b is turned 3 * b degrees about z and shifted 0.1 * b along x. With unit scale,
            // normals can go through these same matrices without an inverse transpose.
            palette.push_back(
                Matrix4x4::TRS({0.1f * b, 0, 0}, Quaternion::Euler(0, 0, 3.0f * b), Vector3::one));
        }
        for (int i = 0; i < kVertices; ++i) {
            mesh.vertices.push_back({0.001f * i, 1, 0});
            mesh.normals.push_back({0, 0, 1});
            BoneWeight w;
            // Four neighbouring bones, wrapping at the end so every index stays inside the
            // palette: vertex 31 takes bones 31, 0, 1 and 2.
            w.boneIndex0 = i % kBones;
            w.boneIndex1 = (i + 1) % kBones;
            w.boneIndex2 = (i + 2) % kBones;
            w.boneIndex3 = (i + 3) % kBones;
            // The weights sum to 1, so the plain loop's blend needs no division afterwards.
            w.weight0 = 0.4f, w.weight1 = 0.3f, w.weight2 = 0.2f, w.weight3 = 0.1f;
            mesh.boneWeights.push_back(w);
        }
    }
};

void BM_SkinVertices(benchmark::State& state) {
    Fixture f;
    // Declared outside the timed loop, so storage gained in one pass can serve the next.
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    for (auto _ : state) {
        SkinVertices(f.mesh, f.palette, vertices, normals);
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_SkinVertices);

void BM_PlainPaletteLoop(benchmark::State& state) {
    Fixture f;
    // Sized up front because the loop below writes by index.
    std::vector<Vector3> vertices(kVertices);
    std::vector<Vector3> normals(kVertices);
    for (auto _ : state) {
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const BoneWeight& w = f.mesh.boneWeights[i];
            const Vector3& v = f.mesh.vertices[i];
            const Vector3& n = f.mesh.normals[i];
            vertices[i] = f.palette[w.boneIndex0].MultiplyPoint3x4(v) * w.weight0 +
                          f.palette[w.boneIndex1].MultiplyPoint3x4(v) * w.weight1 +
                          f.palette[w.boneIndex2].MultiplyPoint3x4(v) * w.weight2 +
                          f.palette[w.boneIndex3].MultiplyPoint3x4(v) * w.weight3;
            // Normals take no translation. Blending differently rotated directions can shorten
            // them, hence the normalizing, though z rotations leave this fixture's (0, 0, 1)
            // unchanged.
            normals[i] = (f.palette[w.boneIndex0].MultiplyVector(n) * w.weight0 +
                          f.palette[w.boneIndex1].MultiplyVector(n) * w.weight1 +
                          f.palette[w.boneIndex2].MultiplyVector(n) * w.weight2 +
                          f.palette[w.boneIndex3].MultiplyVector(n) * w.weight3)
                             .normalized();
        }
        benchmark::DoNotOptimize(vertices.data());
    }
    // Items are vertices, as in the engine's benchmark, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_PlainPaletteLoop);

}  // namespace

BENCHMARK_MAIN();
