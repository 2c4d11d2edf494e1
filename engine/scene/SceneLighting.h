#pragma once
// The lighting setup a scene brings: fog, flat ambient light, the baked
// lightmaps (colour and shadow mask), light probes and a custom reflection
// cube. It takes effect while its scene is the active one. Main thread only.

#include <vector>

#include "engine/Object.h"
#include "engine/RenderSettings.h"
#include "engine/math/Color.h"
#include "engine/render/Cubemap.h"
#include "engine/render/LightProbes.h"
#include "engine/render/LightmapSettings.h"

namespace orv::engine {

struct SceneLighting {
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
    std::vector<LightmapData> lightmaps;
    Ref<LightProbes> lightProbes;
    // Null keeps the sky as the default reflection.
    Ref<Cubemap> reflection;

    // Installs it in the render and lightmap settings.
    void Apply() const;
};

}  // namespace orv::engine
