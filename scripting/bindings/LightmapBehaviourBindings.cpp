/*
 * Exposes the component that puts baked scene lighting on an object, and the variant that carries
 * its own scene data. Scripts hand a SceneData to one of the Setup methods and can then reset,
 * switch or assign the renderers' lightmaps. The origin properties hold the fog and ambient values
 * from before the data was applied. Renderers, cube maps and scene data sit behind handles in C++,
 * so the bindings unwrap them with Get and pass plain pointers to scripts.
 */
#include "engine/render/MeshRenderer.h"
#include "render/scene/LightmapBehaviour.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/RendererRefValue.h"

namespace orv {

// Property and method names are the strings scripts look up, so their spelling, relectionProb
// included, is part of the script interface and cannot change without changing the scripts too.
void BindLightmapBehaviour(bind::Registry& registry) {
    using engine::MeshRenderer;
    using render::EditorLightmapBehavior;
    using render::LightmapBehaviour;
    using render::SceneData;
    // Members bound by pointer can be written by scripts as well as read. That includes
    // SceneLightmapNum and the origin values, so a script that writes them replaces what the
    // component recorded.
    registry
        .Class<LightmapBehaviour>("LightmapBehaviour",
                                  "Applies scene data's lighting to the object it is on.")
        .Property("RendererRefs", &LightmapBehaviour::RendererRefs,
                  "The data's renderer references.")
        .ReadOnly(
            "MeshRenderers",
            [](const LightmapBehaviour& b) {
                // A new list is built on each read, so a script that edits the result does not
                // change the component's own MeshRenderers.
                std::vector<MeshRenderer*> out;
                for (const auto& ref : b.MeshRenderers) {
                    // Nothing is filtered out, so entry i of the result matches entry i of
                    // MeshRenderers, even where Get gives null.
                    out.push_back(ref.Get());
                }
                return out;
            },
            "The active mesh renderers under it, in hierarchy order.")
        .Property("SceneLightmapNum", &LightmapBehaviour::SceneLightmapNum,
                  "The number of lightmaps the data installed.")
        .Property("originFog", &LightmapBehaviour::originFog, "Fog before the data applied.")
        .Property("originFogMode", &LightmapBehaviour::originFogMode,
                  "Fog mode before the data applied.")
        .Property("originFogColor", &LightmapBehaviour::originFogColor,
                  "Fog colour before the data applied.")
        .Property("originFogStartDistance", &LightmapBehaviour::originFogStartDistance,
                  "Fog start before the data applied.")
        .Property("originFogEndDistance", &LightmapBehaviour::originFogEndDistance,
                  "Fog end before the data applied.")
        .Property("originFogDensity", &LightmapBehaviour::originFogDensity,
                  "Fog density before the data applied.")
        .Property("originAmbientLight", &LightmapBehaviour::originAmbientLight,
                  "Ambient light before the data applied.")
        .Property(
            "relectionProb", [](const LightmapBehaviour& b) { return b.relectionProb.Get(); },
            [](LightmapBehaviour& b, engine::Cubemap* cube) { b.relectionProb = cube; },
            "A reflection cube, carried.")
        .Method(
            "SetupLightmap", [](LightmapBehaviour& b, SceneData* data) { b.SetupLightmap(data); },
            "Applies the data and gives every referenced renderer its lightmap.")
        .Method(
            "SetupCommonLightmap",
            [](LightmapBehaviour& b, SceneData* data) { b.SetupCommonLightmap(data); },
            "Applies fog, ambient, lightmaps, probes and reflection; collects the renderers.")
        .Method(
            "ResetLightmap",
            [](LightmapBehaviour& b, std::optional<std::vector<engine::Texture2D*>>) {
                // The optional texture list has no parameter name and goes nowhere; it is in the
                // signature so that script calls that pass a list still match.
                b.ResetLightmap();
            },
            "Gives every referenced renderer its slot and scale-offset (the argument is unused).")
        .Method(
            "SetAllLightMap", [](LightmapBehaviour& b) { b.SetAllLightMap(); },
            "The same as ResetLightmap.")
        .Method(
            "SetSingleLightMap",
            [](LightmapBehaviour& b, int index, MeshRenderer* render) {
                // The index is passed on unchanged and counts from 0, unlike Lua arrays: the first
                // reference is 0, not 1.
                b.SetSingleLightMap(index, render);
            },
            "Gives a renderer placed later the lightmap of reference index (from 0).")
        .Method(
            "ChangeLightmap", [](LightmapBehaviour& b) { b.ChangeLightmap(); },
            "Switches every referenced renderer to the slot after the scene's lightmaps.")
        .Method(
            "GetSceneLightmapNum",
            [](const LightmapBehaviour& b) { return b.GetSceneLightmapNum(); },
            "The number of lightmaps the data installed.");
    // Only the member this type adds is listed here; the lightmap methods are registered on
    // LightmapBehaviour above.
    registry
        .Class<EditorLightmapBehavior>(
            "EditorLightmapBehavior", "A LightmapBehaviour that applies its own data when enabled.")
        .Property(
            "sceneData", [](const EditorLightmapBehavior& b) { return b.sceneData.Get(); },
            [](EditorLightmapBehavior& b, SceneData* data) { b.sceneData = data; },
            "The data it applies, or nil.");
}

}  // namespace orv
