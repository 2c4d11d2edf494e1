#pragma once
// The scene's baked lightmaps: renderers pick one by their lightmap index
// (Renderer::lightmapIndex) and place it with their scale-offset.
// Class-wide, main thread only.

#include <vector>

#include "engine/Object.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/LightProbes.h"

namespace orv::engine {

enum class LightmapsMode { NonDirectional = 0, CombinedDirectional = 1 };

struct LightmapData {
    Ref<Texture2D> lightmapColor;
    Ref<Texture2D> lightmapDir;
    Ref<Texture2D> shadowMask;
};

class LightmapSettings {
public:
    static std::vector<LightmapData> lightmaps;
    static LightmapsMode lightmapsMode;
    // The probes that light renderers without a lightmap, or null.
    static Ref<LightProbes> lightProbes;

    // No lightmaps or probes, non-directional.
    static void Reset();
};

}  // namespace orv::engine
