/*
 * Gives scripts access to the scene-wide lightmap list, its mode and the light probes. These are
 * static members of LightmapSettings, so a change made here is seen by whatever else reads them.
 * Reads of one lightmap go through a shared bounds check, while SetLightmaps rebuilds the whole
 * list.
 */
#include "engine/render/LightProbes.h"
#include "engine/render/LightmapSettings.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindLightmapSettings(bind::Registry& registry) {
    using L = engine::LightmapSettings;
    using engine::Texture2D;
    // Finds a lightmap by index, or gives null when the index is out of range. The pointer refers
    // into the vector and is good only until the list changes, so the callers use it at once and
    // do not keep it.
    auto at = [](int index) -> const engine::LightmapData* {
        // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
        // With two lightmaps, 0 and 1 pass while -1 and 2 give null.
        return index >= 0 && index < static_cast<int>(L::lightmaps.size())
                   ? &L::lightmaps[static_cast<std::size_t>(index)]
                   : nullptr;
    };
    registry.Enum("LightmapsMode", "How lightmaps are used.")
        .Value("NonDirectional", static_cast<int>(engine::LightmapsMode::NonDirectional))
        .Value("CombinedDirectional", static_cast<int>(engine::LightmapsMode::CombinedDirectional));
    registry.StaticClass("LightmapSettings", "The scene's baked lightmaps and light probes.")
        .StaticReadOnly(
            "lightmapCount", [] { return static_cast<int>(L::lightmaps.size()); },
            "The number of lightmaps.")
        .StaticProperty(
            "lightmapsMode", [] { return L::lightmapsMode; },
            [](engine::LightmapsMode mode) { L::lightmapsMode = mode; },
            "How lightmaps are used (LightmapsMode).")
        .StaticProperty(
            "lightProbes", [] { return L::lightProbes.Get(); },
            [](engine::LightProbes* probes) { L::lightProbes = probes; },
            "The probes lighting renderers without a lightmap, or nil.")
        .Static(
            "GetLightmapColor",
            [at](int index) -> Texture2D* {
                const auto* data = at(index);
                // Null covers two cases a script cannot tell apart: no such lightmap, or a
                // lightmap without a colour texture.
                return data ? data->lightmapColor.Get() : nullptr;
            },
            "The colour texture of lightmap i (from 0), or nil.")
        .Static(
            "GetShadowMask",
            [at](int index) -> Texture2D* {
                const auto* data = at(index);
                return data ? data->shadowMask.Get() : nullptr;
            },
            "The shadow mask of lightmap i (from 0), or nil.")
        .Static(
            "SetLightmaps",
            [](const std::vector<Texture2D*>& colors,
               std::optional<std::vector<Texture2D*>> masks) {
                // The old entries go first, so an empty colour list leaves no lightmaps. The mode
                // and the probes are left as they were.
                L::lightmaps.clear();
                for (std::size_t i = 0; i < colors.size(); ++i) {
                    // The colour list sets the length. With three colours and one mask, entry 0
                    // gets the mask and entries 1 and 2 get null; masks beyond the last colour are
                    // ignored.
                    Texture2D* mask = masks && i < masks->size() ? (*masks)[i] : nullptr;
                    // The empty braces leave the member between colour and shadow mask at its
                    // default, as scripts have no way to supply it here.
                    L::lightmaps.push_back({colors[i], {}, mask});
                }
            },
            "Replaces the lightmaps by colour textures (and shadow masks), in index order.")
        .Static(
            "Clear", [] { L::Reset(); }, "Removes every lightmap and the probes.");
}

}  // namespace orv
