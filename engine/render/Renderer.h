#pragma once
// The base of everything a camera draws from the scene: materials (shared,
// or copied for this renderer on first read of `materials`), sorting order,
// a property block drawn over the materials, shadow, probe and lightmap
// settings, and world bounds for culling. A renderer draws while it is
// enabled and its object active; cameras whose culling mask holds the
// object's layer and whose frustum meets its bounds draw it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector4.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/scene/Behaviour.h"

namespace orv::engine {

class DrawList;
struct Matrix4x4;
struct DrawItem;
struct View;

enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };
enum class LightProbeUsage { Off = 0, BlendProbes = 1, UseProxyVolume = 2, CustomProvided = 4 };
enum class ReflectionProbeUsage { Off = 0, BlendProbes = 1, BlendProbesAndSkybox = 2, Simple = 3 };

class Renderer : public Behaviour {
    ORV_TYPE(Renderer, Behaviour)
public:
    Renderer() = default;
    // A copy shares the original's shared materials; copied materials and
    // the visibility are its own.
    Renderer(const Renderer& other);
    ~Renderer() override;

    // The first shared material, or null.
    Material* sharedMaterial() const;
    void SetSharedMaterial(Material* material);
    std::vector<Material*> sharedMaterials() const;
    void SetSharedMaterials(const std::vector<Material*>& materials);
    // This renderer's own copies, made on first read ("<name> (Instance)"),
    // so changing them leaves other renderers of the material alone.
    Material* material();
    std::vector<Material*> materials();
    void SetMaterial(Material* material) { SetSharedMaterial(material); }

    int sortingOrder = 0;
    std::string sortingLayerName = "Default";
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
    ReflectionProbeUsage reflectionProbeUsage = ReflectionProbeUsage::BlendProbes;
    Ref<Transform> probeAnchor;
    // -1: no lightmap; 0xFFFE: lit by probes only.
    int lightmapIndex = -1;
    Vector4 lightmapScaleOffset{1, 1, 0, 0};
    int realtimeLightmapIndex = -1;
    Vector4 realtimeLightmapScaleOffset{1, 1, 0, 0};

    bool castShadows() const { return shadowCastingMode != ShadowCastingMode::Off; }
    void SetCastShadows(bool cast) {
        shadowCastingMode = cast ? ShadowCastingMode::On : ShadowCastingMode::Off;
    }

    // The block is copied; an empty one removes it.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    // Copies the renderer's block into `block` (cleared when it has none).
    void GetPropertyBlock(MaterialPropertyBlock& block) const;
    bool HasPropertyBlock() const { return _block != nullptr; }

    // Whether a camera drew it in the last rendered frame.
    bool isVisible() const { return _visible; }
    // World-space box around what it draws.
    Bounds bounds() const;

    // Renderers that may draw (enabled, on active objects), in the order
    // they became so. Main thread only.
    static const std::vector<Renderer*>& Active();

    // Adds its draws for the view to the list; `worldBounds` passed the
    // culling test; `localToWorld` is its transform's.
    virtual void AddDraws(const View& view, const Bounds& worldBounds,
                          const Matrix4x4& localToWorld, DrawList& list);

protected:
    // The box in the object's local space; empty for nothing to draw.
    virtual std::optional<Bounds> LocalBounds() const { return std::nullopt; }
    // Adds `item` once per material with the renderer's order, block and
    // distance; the caller sets its geometry and localToWorld.
    void AddForEachMaterial(const View& view, const Bounds& worldBounds, DrawItem& item,
                            DrawList& list);
    // The material drawn when none is set.
    virtual const Material* DefaultDrawMaterial() const { return nullptr; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend void CollectRenderers(const View& view, const Matrix4x4& culling, DrawList& list);
    friend void ResetRendererVisibility();

    std::vector<Ref<Material>> _shared;
    std::vector<std::shared_ptr<Material>> _instances;
    std::shared_ptr<MaterialPropertyBlock> _block;
    bool _visible = false;
    bool _listed = false;
};

// Adds the draws of every active renderer that the view's culling mask
// holds and whose bounds meet the `culling` frustum; marks them visible.
void CollectRenderers(const View& view, const Matrix4x4& culling, DrawList& list);
// Marks every renderer not visible (the start of a frame's rendering).
void ResetRendererVisibility();

}  // namespace orv::engine
