/*
 * Opens baked scene lighting to scripts, for reading and replacing. Plain settings such as fog are
 * bound straight to their members, while textures, probes and the reflection cube go through
 * accessors that first call ResolveReferences. Two local helpers convert between the stored lists
 * of Refs and the raw pointer lists that scripts exchange.
 */
#include "render/scene/SceneData.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/RendererRefValue.h"

namespace orv {

void BindSceneData(bind::Registry& registry) {
    using engine::Texture2D;
    using render::SceneData;
    // The accessors below capture this helper by value, because they are called long after this
    // function has returned.
    auto textures = [](const std::vector<engine::Ref<Texture2D>>& refs) {
        std::vector<Texture2D*> out;
        for (const auto& ref : refs) {
            // A Ref whose Get gives null still adds an entry, so out[2] belongs to slot 2 whatever
            // comes before it.
            out.push_back(ref.Get());
        }
        return out;
    };
    // The inverse of textures: the iterator range builds one Ref per pointer, in the same order.
    auto refs = [](const std::vector<Texture2D*>& list) {
        return std::vector<engine::Ref<Texture2D>>(list.begin(), list.end());
    };
    registry.Class<SceneData>("SceneData", "The baked lighting of a scene or scene piece.")
        .Property("Fog", &SceneData::Fog, "Whether fog is on.")
        .Property("FogColor", &SceneData::FogColor, "The fog's colour.")
        .Property("AmbientLight", &SceneData::AmbientLight, "The flat ambient colour.")
        .Property("FogDensity", &SceneData::FogDensity, "Density of exponential fog.")
        .Property("FogMode", &SceneData::FogMode, "How fog thickens (FogMode).")
        .Property("FogStartDistance", &SceneData::FogStartDistance, "Where linear fog starts.")
        .Property("FogEndDistance", &SceneData::FogEndDistance, "Where linear fog is complete.")
        .Property(
            "LightmapColors",
            [textures](SceneData& d) {
                // Reading comes after resolving, so the script gets the list as resolution leaves
                // it.
                d.ResolveReferences();
                return textures(d.LightmapColors);
            },
            [refs](SceneData& d, const std::vector<Texture2D*>& list) {
                // Resolving comes before the assignment, so this call works on the old list and
                // not on the one the script passes in.
                d.ResolveReferences();
                d.LightmapColors = refs(list);
            },
            "The lightmaps' colour textures, by slot.")
        .Property(
            "ShadowMasks",
            [textures](SceneData& d) -> std::optional<std::vector<Texture2D*>> {
                d.ResolveReferences();
                // The flag decides on nil, not the length of the list, so an empty set of masks
                // can be told from none at all.
                if (!d.HasShadowMasks) {
                    return std::nullopt;
                }
                return textures(d.ShadowMasks);
            },
            [refs](SceneData& d, std::optional<std::vector<Texture2D*>> list) {
                d.ResolveReferences();
                // Flag and list change together: nil gives false and no Refs, an empty table gives
                // true and no Refs, and two textures give true and two Refs.
                d.HasShadowMasks = list.has_value();
                d.ShadowMasks = list ? refs(*list) : std::vector<engine::Ref<Texture2D>>();
            },
            "The lightmaps' shadow masks (may be shorter), or nil.")
        .Property(
            "LightProbes",
            [](SceneData& d) {
                d.ResolveReferences();
                return d.LightProbes.Get();
            },
            [](SceneData& d, engine::LightProbes* probes) {
                // Same order as for the lists: resolve the old references first, then put the new
                // probes in place.
                d.ResolveReferences();
                d.LightProbes = probes;
            },
            "The light probes, or nil.")
        .Property("BackgroundColor", &SceneData::BackgroundColor, "A background colour, carried.")
        .Property("RendererRefs", &SceneData::RendererRefs,
                  "Per renderer: {RendererIndex, LightmapIndex, LightmapOffsetScale}.")
        .Property(
            "RelectionProb",
            [](SceneData& d) {
                d.ResolveReferences();
                return d.RelectionProb.Get();
            },
            [](SceneData& d, engine::Cubemap* cube) {
                d.ResolveReferences();
                d.RelectionProb = cube;
            },
            "The custom reflection cube, or nil.")
        .Method(
            "SetData", [](SceneData& d) { d.SetData(); }, "Does nothing at run time.")
        .Method(
            "Release", [](SceneData& d) { d.Release(); },
            "Drops its references to textures, probes, renderers and the cube.");
}

}  // namespace orv
