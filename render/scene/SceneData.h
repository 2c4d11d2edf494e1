#pragma once
// The baked lighting of a scene or scene piece as a data asset: fog and
// ambient colour, the lightmaps with their shadow masks, light probes, a
// custom reflection cube, and per renderer (by its index among the mesh
// renderers under the lit object, in hierarchy order) the lightmap slot and
// the scale and offset of its area there. LightmapBehaviour applies it.
//
// Packed from a ".scenedata" file (docs/scene-format.md):
//   {"Fog": true, "FogColor": [0.5, 0.6, 0.7, 1], "AmbientLight": [0.3, 0.3, 0.3, 1],
//    "FogDensity": 0.01, "FogMode": "Linear", "FogStartDistance": 10, "FogEndDistance": 80,
//    "LightmapColors": [{"bundle": "scenes/b01.bytes", "asset": "lm0"}],
//    "ShadowMasks": [{"bundle": "scenes/b01.bytes", "asset": "sm0"}],
//    "LightProbes": {"bundle": "scenes/b01.bytes", "asset": "probes"},
//    "BackgroundColor": [0, 0, 0, 1],
//    "RendererRefs": [{"RendererIndex": 0, "LightmapIndex": 0,
//                      "LightmapOffsetScale": [0.5, 0.5, 0, 0]}],
//    "RelectionProb": {"bundle": "scenes/b01.bytes", "asset": "sky"}}
// Every member is optional. Asset references are resolved on first use,
// against the bundles loaded then. Main thread only, except Decode.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/RenderSettings.h"
#include "engine/assets/AssetReference.h"
#include "engine/assets/Texture2D.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"
#include "engine/render/Cubemap.h"
#include "engine/render/LightProbes.h"

namespace orv::render {

struct RendererRef {
    // Index into the mesh renderers found under the lit object.
    int RendererIndex = 0;
    // The lightmap slot.
    int LightmapIndex = -1;
    // Scale x, scale y, offset x, offset y of the renderer's lightmap area.
    engine::Vector4 LightmapOffsetScale{1, 1, 0, 0};
};

class SceneData final : public engine::Object {
    ORV_TYPE(SceneData, engine::Object)
public:
    static constexpr std::size_t kMaxLightmaps = 256;
    static constexpr std::size_t kMaxRendererRefs = 65536;

    bool Fog = false;
    engine::Color FogColor{0.5f, 0.5f, 0.5f, 1.0f};
    engine::Color AmbientLight{0.212f, 0.227f, 0.259f, 1.0f};
    float FogDensity = 0.01f;
    engine::FogMode FogMode = engine::FogMode::Linear;
    float FogStartDistance = 0.0f;
    float FogEndDistance = 300.0f;
    std::vector<engine::Ref<engine::Texture2D>> LightmapColors;
    // May be shorter than LightmapColors; HasShadowMasks false: absent.
    std::vector<engine::Ref<engine::Texture2D>> ShadowMasks;
    bool HasShadowMasks = false;
    engine::Ref<engine::LightProbes> LightProbes;
    // Carried for the scripts.
    engine::Color BackgroundColor{0, 0, 0, 1};
    std::vector<RendererRef> RendererRefs;
    // May be null.
    engine::Ref<engine::Cubemap> RelectionProb;

    // Null with the reason in `error`; nothing unbounded is read.
    // Thread-safe.
    static std::shared_ptr<SceneData> Decode(std::string_view json, std::string& error);
    // Registers the decoder and the ".scenedata" extension with the asset
    // registry (bundles opened afterwards decode it). Idempotent.
    static void RegisterAsset();

    // Resolves the document's asset references into the fields, once.
    void ResolveReferences();
    // Does nothing at run time (the authoring tool's entry).
    void SetData() {}
    // Drops the references to the shadow masks, probes, lightmaps, renderer
    // references and reflection cube.
    void Release();

private:
    struct Pending {
        std::vector<engine::AssetReference> colors;
        std::vector<engine::AssetReference> masks;
        engine::AssetReference probes;
        engine::AssetReference reflection;
    };
    std::optional<Pending> _pending;
};

}  // namespace orv::render
