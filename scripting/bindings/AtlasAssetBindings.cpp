/*
 * Exposes atlas assets, so that scripts can make one, give it a text and page materials, and ask
 * whether the text parses. New hands the asset to Keep.
 */
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/CreatedAssets.h"
#include "engine/assets/Material.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bind/ObjectStack.h"
#include "scripting/bindings/Bindings.h"
#include "skeleton/SkeletonAssets.h"

namespace orv {

void BindAtlasAsset(bind::Registry& registry) {
    using skeleton::AtlasAsset;
    // Reading valid is more than a field lookup: it calls GetAtlas(true) on a non-const asset and
    // tests the result for null. Clear drops that parsed result, which is held apart from
    // atlasText.
    registry.Class<AtlasAsset>("AtlasAsset", "An atlas text with the materials of its pages.")
        .Static(
            "New", [] { return engine::CreatedAssets::Keep(std::make_shared<AtlasAsset>()); },
            "A new empty atlas asset (kept until destroyed).")
        .Property("atlasText", &AtlasAsset::atlasText, "The atlas text, or nil.")
        .Property("materials", &AtlasAsset::materials, "Page i draws with materials[i].")
        .ReadOnly(
            "valid", [](AtlasAsset& a) { return a.GetAtlas(true) != nullptr; },
            "Whether its text reads as an atlas.")
        .Method("Clear", &AtlasAsset::Clear, "Forgets the parsed atlas.");
}

}  // namespace orv
