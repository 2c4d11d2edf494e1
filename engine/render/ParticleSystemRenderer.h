#pragma once
// How a particle system's particles draw: the material (the renderer's
// shared material), a trail material and the billboard settings. The
// particles themselves come with the particle simulation; until then it
// draws nothing.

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
    Material* trailMaterial() const { return _trailMaterial.Get(); }
    void SetTrailMaterial(Material* material) { _trailMaterial = material; }

    ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
    float minParticleSize = 0.0f;
    float maxParticleSize = 0.5f;

private:
    Ref<Material> _trailMaterial;
};

}  // namespace orv::engine
