#pragma once
// Draws the live particles of the particle system on its object: one quad
// per particle, coloured by the particle, with the renderer's material
// ("Unlit/Transparent Colored" when it has none). Billboards face the
// camera; horizontal ones lie flat facing up; vertical ones face the camera
// but stay upright. Stretch and Mesh modes draw as billboards; None draws
// nothing. Sizes are in world units times the system's scaling.

#include "engine/render/DrawRequest.h"
#include "engine/render/Renderer.h"

namespace orv::engine {

enum class ParticleSystemRenderMode {
    Billboard = 0,
    Stretch = 1,
    HorizontalBillboard = 2,
    VerticalBillboard = 3,
    Mesh = 4,
    None = 5
};

class ParticleSystemRenderer final : public Renderer {
    ORV_TYPE(ParticleSystemRenderer, Renderer)
public:
    // Starts with the built-in material "Default-Particle" as its shared material.
    ParticleSystemRenderer();
    ParticleSystemRenderer(const ParticleSystemRenderer&) = default;

    Material* trailMaterial() const { return _trailMaterial.Get(); }
    void SetTrailMaterial(Material* material) { _trailMaterial = material; }

    ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
    float minParticleSize = 0.0f;
    float maxParticleSize = 0.5f;

    void AddDraws(const View& view, const Bounds& worldBounds, const Matrix4x4& localToWorld,
                  DrawList& list) override;

protected:
    std::optional<Bounds> LocalBounds() const override;
    const Material* DefaultDrawMaterial() const override;

private:
    DrawGeometry _quads;
    Ref<Material> _trailMaterial;
};

}  // namespace orv::engine
