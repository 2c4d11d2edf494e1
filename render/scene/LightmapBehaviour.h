#pragma once
// Applies a SceneData to the object it sits on: fog and ambient light, the
// scene's lightmaps (non-directional, colour and shadow mask), light probes
// and the reflection cube, and each referenced mesh renderer's lightmap slot
// and scale-offset. Main thread only.

#include <vector>

#include "engine/Object.h"
#include "engine/RenderSettings.h"
#include "engine/assets/Texture2D.h"
#include "engine/math/Color.h"
#include "engine/render/Cubemap.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Behaviour.h"
#include "render/scene/SceneData.h"

namespace orv::render {

class LightmapBehaviour : public engine::Behaviour {
    ORV_TYPE(LightmapBehaviour, engine::Behaviour)
public:
    std::vector<RendererRef> RendererRefs;
    // The active mesh renderers under this object, in hierarchy order.
    std::vector<engine::Ref<engine::MeshRenderer>> MeshRenderers;
    // The number of lightmaps the data installed.
    int SceneLightmapNum = 0;

    // The settings found before the data's were applied.
    bool originFog = false;
    engine::FogMode originFogMode = engine::FogMode::Linear;
    engine::Color originFogColor;
    float originFogStartDistance = 0.0f;
    float originFogEndDistance = 0.0f;
    float originFogDensity = 0.0f;
    engine::Color originAmbientLight;
    // Carried.
    engine::Ref<engine::Cubemap> relectionProb;

    // SetupCommonLightmap, then every referenced renderer's lightmap.
    void SetupLightmap(SceneData* data);
    // Records the current fog and ambient, applies the data's, installs its
    // lightmaps, probes and reflection, and collects the renderers. Null
    // data does nothing.
    void SetupCommonLightmap(SceneData* data);
    // Gives every referenced renderer its slot and scale-offset; references
    // past the collected renderers are skipped. The argument is not used.
    void ResetLightmap(const std::vector<engine::Texture2D*>& shadowMaskArray = {});
    void SetAllLightMap() { ResetLightmap(); }
    // Gives `render` (one placed later) the slot and scale-offset of
    // reference `index`; nothing for an index outside the references.
    void SetSingleLightMap(int index, engine::MeshRenderer* render);
    // Every referenced renderer uses slot SceneLightmapNum (the one after
    // the scene's own) with its own scale-offset.
    void ChangeLightmap();
    int GetSceneLightmapNum() const { return SceneLightmapNum; }

private:
    // The collected renderer of a reference, or null.
    engine::MeshRenderer* RendererOf(const RendererRef& ref) const;
};

// Applies its authored data when enabled.
class EditorLightmapBehavior final : public LightmapBehaviour {
    ORV_TYPE(EditorLightmapBehavior, LightmapBehaviour)
public:
    engine::Ref<SceneData> sceneData;

    // Lets scene templates set sceneData. Idempotent.
    static void DeclareFields();

protected:
    void OnEnable() override;
};

}  // namespace orv::render
