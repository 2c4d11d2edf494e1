/*
 * Moves a SceneData into the global render and lightmap settings, then gives the renderers their
 * slots. SetupCommonLightmap fills the global state and also RendererRefs and MeshRenderers, the
 * two lists that ResetLightmap and ChangeLightmap work from, so it has to run before them.
 * EditorLightmapBehavior starts the same path from its own data in OnEnable.
 */
#include "render/scene/LightmapBehaviour.h"

#include "engine/assets/ComponentFields.h"
#include "engine/render/LightmapSettings.h"
#include "engine/scene/SceneObject.h"

namespace orv::render {

using engine::LightmapSettings;
using engine::RenderSettings;

void LightmapBehaviour::SetupLightmap(SceneData* data) {
    if (!data) {
        return;
    }
    SetupCommonLightmap(data);
    ResetLightmap();
}

void LightmapBehaviour::SetupCommonLightmap(SceneData* data) {
    if (!data || !GetSceneObject()) {
        return;
    }
    // Has to come before the reads below: until the pending references are resolved, a decoded
    // asset has no lightmaps, probes or reflection cube in its fields.
    data->ResolveReferences();
    // Recorded on each call, so the origin fields describe the state just before the latest setup,
    // not before the first one.
    originFog = RenderSettings::fog;
    originFogMode = RenderSettings::fogMode;
    originFogColor = RenderSettings::fogColor;
    originFogStartDistance = RenderSettings::fogStartDistance;
    originFogEndDistance = RenderSettings::fogEndDistance;
    originFogDensity = RenderSettings::fogDensity;
    originAmbientLight = RenderSettings::ambientLight();

    // Without a cube, the reflection mode and the custom reflection keep their current values.
    if (engine::Cubemap* cube = data->RelectionProb.Get()) {
        RenderSettings::defaultReflectionMode = engine::DefaultReflectionMode::Custom;
        RenderSettings::customReflection = engine::Ref<engine::Object>(cube);
    }
    RenderSettings::fog = data->Fog;
    RenderSettings::fogMode = data->FogMode;
    RenderSettings::fogColor = data->FogColor;
    RenderSettings::fogStartDistance = data->FogStartDistance;
    RenderSettings::fogEndDistance = data->FogEndDistance;
    RenderSettings::fogDensity = data->FogDensity;
    RenderSettings::SetAmbientLight(data->AmbientLight);

    SceneLightmapNum = static_cast<int>(data->LightmapColors.size());
    std::vector<engine::LightmapData> lightmaps(data->LightmapColors.size());
    for (std::size_t i = 0; i < lightmaps.size(); ++i) {
        lightmaps[i].lightmapColor = data->LightmapColors[i];
        // The mask list may be shorter than the colour list: with three colours and one mask,
        // entries 1 and 2 get a colour only.
        if (data->HasShadowMasks && i < data->ShadowMasks.size()) {
            lightmaps[i].shadowMask = data->ShadowMasks[i];
        }
    }
    LightmapSettings::lightmapsMode = engine::LightmapsMode::NonDirectional;
    LightmapSettings::lightmaps = std::move(lightmaps);
    LightmapSettings::lightProbes = data->LightProbes;

    RendererRefs = data->RendererRefs;
    MeshRenderers.clear();
    // RendererIndex counts along this list, so adding, removing, reordering or deactivating mesh
    // renderers under the object changes which renderer an index means.
    for (engine::MeshRenderer* renderer :
         GetSceneObject()->GetComponentsInChildren<engine::MeshRenderer>(false)) {
        MeshRenderers.emplace_back(renderer);
    }
}

engine::MeshRenderer* LightmapBehaviour::RendererOf(const RendererRef& ref) const {
    if (ref.RendererIndex < 0 || ref.RendererIndex >= static_cast<int>(MeshRenderers.size())) {
        return nullptr;
    }
    return MeshRenderers[static_cast<std::size_t>(ref.RendererIndex)].Get();
}

void LightmapBehaviour::ResetLightmap(const std::vector<engine::Texture2D*>&) {
    for (const RendererRef& ref : RendererRefs) {
        if (engine::MeshRenderer* renderer = RendererOf(ref)) {
            renderer->lightmapIndex = ref.LightmapIndex;
            renderer->lightmapScaleOffset = ref.LightmapOffsetScale;
        }
    }
}

void LightmapBehaviour::SetSingleLightMap(int index, engine::MeshRenderer* render) {
    // Here `index` is a position in RendererRefs, not a RendererIndex, and the renderer need not
    // be among the collected ones.
    if (!render || index < 0 || index >= static_cast<int>(RendererRefs.size())) {
        return;
    }
    const RendererRef& ref = RendererRefs[static_cast<std::size_t>(index)];
    render->lightmapIndex = ref.LightmapIndex;
    render->lightmapScaleOffset = ref.LightmapOffsetScale;
}

void LightmapBehaviour::ChangeLightmap() {
    for (const RendererRef& ref : RendererRefs) {
        if (engine::MeshRenderer* renderer = RendererOf(ref)) {
            // Slots count from 0: with two scene lightmaps installed, 0 and 1 are taken and this
            // is slot 2, for which SetupCommonLightmap installs no entry.
            renderer->lightmapIndex = SceneLightmapNum;
            renderer->lightmapScaleOffset = ref.LightmapOffsetScale;
        }
    }
}

void EditorLightmapBehavior::DeclareFields() {
    if (engine::ComponentFields::Find(StaticType(), "sceneData")) {
        return;
    }
    engine::ComponentFields::Declare("sceneData", &EditorLightmapBehavior::sceneData);
}

void EditorLightmapBehavior::OnEnable() {
    if (SceneData* data = sceneData.Get()) {
        SetupLightmap(data);
    }
}

}  // namespace orv::render
