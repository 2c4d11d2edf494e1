#include "engine/render/LightmapSettings.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindLightmapSettings(bind::Registry& registry) {
    using L = engine::LightmapSettings;
    registry.StaticClass("LightmapSettings", "The scene's baked lightmaps.")
        .StaticReadOnly(
            "lightmapCount", [] { return static_cast<int>(L::lightmaps.size()); },
            "The number of lightmaps.")
        .Static(
            "GetLightmapColor",
            [](int index) -> engine::Texture2D* {
                return index >= 0 && index < static_cast<int>(L::lightmaps.size())
                           ? L::lightmaps[static_cast<std::size_t>(index)].lightmapColor.Get()
                           : nullptr;
            },
            "The colour texture of lightmap i (from 0), or nil.")
        .Static(
            "SetLightmaps",
            [](const std::vector<engine::Texture2D*>& colors) {
                L::lightmaps.clear();
                for (engine::Texture2D* color : colors) {
                    L::lightmaps.push_back({color, {}, {}});
                }
            },
            "Replaces the lightmaps by colour textures, in index order.")
        .Static(
            "Clear", [] { L::Reset(); }, "Removes every lightmap.");
}

}  // namespace orv
