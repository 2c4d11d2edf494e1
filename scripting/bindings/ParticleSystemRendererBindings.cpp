#include "engine/render/ParticleSystemRenderer.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindParticleSystemRenderer(bind::Registry& registry) {
    using engine::ParticleSystemRenderer;
    registry
        .Class<ParticleSystemRenderer>("ParticleSystemRenderer",
                                       "How a particle system's particles draw.")
        .Property("trailMaterial", &ParticleSystemRenderer::trailMaterial,
                  &ParticleSystemRenderer::SetTrailMaterial, "The material of particle trails.")
        .Property("minParticleSize", &ParticleSystemRenderer::minParticleSize,
                  "Smallest on-screen size, in viewport heights.")
        .Property("maxParticleSize", &ParticleSystemRenderer::maxParticleSize,
                  "Largest on-screen size, in viewport heights.");
}

}  // namespace orv
