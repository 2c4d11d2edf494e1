// The renderer base for the scripts: materials (shared or its own copies),
// ordering, property blocks, shadow, probe and lightmap settings, bounds.

#include <memory>

#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/PropertyBlockShared.h"

namespace orv {

// Registers the base that cameras draw through. Materials come in two forms: the shared properties
// touch what other renderers use as well, while material and materials work on this renderer's own
// copies. Reading one of the latter is therefore not free of effects, since the first read makes
// the copies.
void BindRenderer(bind::Registry& registry) {
    using engine::MaterialPropertyBlock;
    using engine::Renderer;
    using engine::ShadowCastingMode;
    registry.Enum("ShadowCastingMode", "How a renderer casts shadows.")
        .Value("Off", static_cast<int>(ShadowCastingMode::Off))
        .Value("On", static_cast<int>(ShadowCastingMode::On))
        .Value("TwoSided", static_cast<int>(ShadowCastingMode::TwoSided))
        .Value("ShadowsOnly", static_cast<int>(ShadowCastingMode::ShadowsOnly));
    // Properties given a single member pointer are read and written as plain fields. Those given a
    // getter and a setter pass through the renderer's functions, and must keep doing so wherever a
    // write has more to do than store a value.
    registry.Class<Renderer>("Renderer", "What cameras draw of a scene object.")
        .Property(
            "enabled", [](const Renderer& r) { return r.Enabled(); },
            [](Renderer& r, bool on) { r.SetEnabled(on); }, "Whether it draws.")
        .ReadOnly("isVisible", &Renderer::isVisible, "Whether a camera drew it last frame.")
        .ReadOnly("bounds", &Renderer::bounds, "Its box in world space.")
        .Property("sharedMaterial", &Renderer::sharedMaterial, &Renderer::SetSharedMaterial,
                  "Its first material, shared with other renderers.")
        .Property("sharedMaterials", &Renderer::sharedMaterials, &Renderer::SetSharedMaterials,
                  "Its materials, shared with other renderers.")
        .Property("material", &Renderer::material, &Renderer::SetMaterial,
                  "Its own copy of the first material (made on first read).")
        .ReadOnly("materials", &Renderer::materials,
                  "Its own copies of the materials (made on first read).")
        .Property("sortingOrder", &Renderer::sortingOrder, "Order within its render queue.")
        .Property("sortingLayerName", &Renderer::sortingLayerName, "Its sorting layer's name.")
        .Property("shadowCastingMode", &Renderer::shadowCastingMode, "How it casts shadows.")
        .Property("castShadows", &Renderer::castShadows, &Renderer::SetCastShadows,
                  "Whether it casts shadows.")
        .Property("receiveShadows", &Renderer::receiveShadows, "Whether it receives shadows.")
        .Property("lightmapIndex", &Renderer::lightmapIndex, "Its lightmap (-1: none).")
        .Property("lightmapScaleOffset", &Renderer::lightmapScaleOffset,
                  "Scale (xy) and offset (zw) of its lightmap coordinates.")
        .Property("realtimeLightmapIndex", &Renderer::realtimeLightmapIndex,
                  "Its realtime lightmap (-1: none).")
        .Property("realtimeLightmapScaleOffset", &Renderer::realtimeLightmapScaleOffset,
                  "Scale and offset of its realtime lightmap coordinates.")
        .Property("probeAnchor", &Renderer::probeAnchor, "Where its probes are sampled.")
        .Method(
            "SetPropertyBlock",
            [](Renderer& r, const std::shared_ptr<MaterialPropertyBlock>& block) {
                // SetPropertyBlock takes a block and not a pointer, so nil is turned into an empty
                // block, which clears the overrides. The temporary may die after the call because
                // the values are copied. For the same reason, later edits to the script's block
                // have no effect until it is set again.
                r.SetPropertyBlock(block ? *block : MaterialPropertyBlock());
            },
            "Copies the block's values over its materials' (nil or empty: none).")
        .Method(
            "GetPropertyBlock",
            [](const Renderer& r, const std::shared_ptr<MaterialPropertyBlock>& block) {
                // With nil there is nowhere to copy to, so the call does nothing and raises no
                // error.
                if (block) {
                    // Fills the block that the script already owns instead of returning a new one,
                    // so one block can be reused for many renderers. To change a single value, a
                    // script reads the block, edits it and passes it to SetPropertyBlock.
                    r.GetPropertyBlock(*block);
                }
            },
            "Copies its block into the given one.")
        .Method("HasPropertyBlock", &Renderer::HasPropertyBlock, "Whether it has a block.");
}

}  // namespace orv
