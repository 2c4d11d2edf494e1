/*
 * Registers the particle renderer and its render mode enum, so that scripts can choose how
 * particles are drawn, give trails a material and limit the on-screen size of particles.
 */
#include "engine/render/ParticleSystemRenderer.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindParticleSystemRenderer(bind::Registry& registry) {
    using engine::ParticleSystemRenderer;
    using engine::ParticleSystemRenderMode;
    // Each number is cast from its C++ enumerator, so names used in scripts keep matching if the
    // enum is renumbered.
    registry.Enum("ParticleSystemRenderMode", "How a particle system's particles draw.")
        .Value("Billboard", static_cast<int>(ParticleSystemRenderMode::Billboard))
        .Value("Stretch", static_cast<int>(ParticleSystemRenderMode::Stretch))
        .Value("HorizontalBillboard",
               static_cast<int>(ParticleSystemRenderMode::HorizontalBillboard))
        .Value("VerticalBillboard", static_cast<int>(ParticleSystemRenderMode::VerticalBillboard))
        .Value("Mesh", static_cast<int>(ParticleSystemRenderMode::Mesh))
        .Value("None", static_cast<int>(ParticleSystemRenderMode::None));
    // The trail material is written through SetTrailMaterial, so the renderer's own code runs on a
    // change, while the mode and both size limits are plain fields. The limits are fractions of
    // the viewport height: a maxParticleSize of 0.5 caps a particle at half the height, which is
    // 540 pixels in a viewport 1080 pixels high.
    registry
        .Class<ParticleSystemRenderer>(
            "ParticleSystemRenderer",
            "Draws a particle system's particles as billboards (material: the built-in "
            "\"Default-Particle\" until given one).")
        .Property("renderMode", &ParticleSystemRenderer::renderMode,
                  "Billboard, HorizontalBillboard, VerticalBillboard or None.")
        .Property("trailMaterial", &ParticleSystemRenderer::trailMaterial,
                  &ParticleSystemRenderer::SetTrailMaterial, "The material of particle trails.")
        .Property("minParticleSize", &ParticleSystemRenderer::minParticleSize,
                  "Smallest on-screen size, in viewport heights.")
        .Property("maxParticleSize", &ParticleSystemRenderer::maxParticleSize,
                  "Largest on-screen size, in viewport heights.");
}

}  // namespace orv
