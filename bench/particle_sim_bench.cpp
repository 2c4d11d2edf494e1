// Stepping 10,000 live particles by one frame through the particle system
// (gravity in closed form, rotation, colour over lifetime, the lifetime
// check), beside a plain loop over the same particle structs doing
// position += velocity * dt, age += dt and a colour lerp.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"

namespace {

using namespace orv::engine;

constexpr int kParticles = 10000;
constexpr float kDt = 1.0f / 60.0f;

void BM_ParticleSystemStep(benchmark::State& state) {
    Player player;
    auto* system = SceneObject::Create("bench")->AddComponent<ParticleSystem>();
    system->playOnAwake = false;
    system->maxParticles = kParticles;
    system->startLifetime = 1e9f;
    system->shape = ParticleShape::Sphere;
    system->colorOverLifetimeEnabled = true;
    system->colorOverLifetimeEnd = Color(1, 1, 1, 0);
    system->Emit(kParticles);
    for (auto _ : state) {
        system->Simulate(kDt);
        benchmark::DoNotOptimize(system->particles().data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ParticleSystemStep);

void BM_PlainParticleLoop(benchmark::State& state) {
    std::vector<Particle> particles(kParticles);
    for (int i = 0; i < kParticles; ++i) {
        particles[static_cast<std::size_t>(i)].velocity = Vector3(0.001f * i, 1, 0);
        particles[static_cast<std::size_t>(i)].lifetime = 1e9f;
    }
    const Color from(1, 1, 1, 1);
    const Color to(1, 1, 1, 0);
    for (auto _ : state) {
        for (Particle& p : particles) {
            p.position += p.velocity * kDt;
            p.age += kDt;
            p.color = p.startColor * Color::LerpUnclamped(from, to, p.age / p.lifetime);
        }
        benchmark::DoNotOptimize(particles.data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_PlainParticleLoop);

}  // namespace

BENCHMARK_MAIN();
