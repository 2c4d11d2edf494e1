/*
 * Lets scripts assemble a skeleton data asset by hand: create it, set the file and scale, add
 * atlases and mix times, then give it to a SkeletonAnimation. What has been read is kept until
 * Clear, so changes made after a read need a Clear before they count.
 */
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/CreatedAssets.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bind/ObjectStack.h"
#include "scripting/bindings/Bindings.h"
#include "skeleton/SkeletonAssets.h"

namespace orv {

void BindSkeletonDataAsset(bind::Registry& registry) {
    using skeleton::AtlasAsset;
    using skeleton::SkeletonDataAsset;
    // New passes the asset to CreatedAssets, which keeps it alive while scripts hold only a plain
    // pointer. Reading hasSkeletonData is not a passive test: it asks for the skeleton data and
    // may load the file.
    registry
        .Class<SkeletonDataAsset>("SkeletonDataAsset",
                                  "A skeleton file with its atlases, scale and mix times.")
        .Static(
            "New",
            [] { return engine::CreatedAssets::Keep(std::make_shared<SkeletonDataAsset>()); },
            "A new empty data asset (kept until destroyed).")
        .Property("skeletonFile", &SkeletonDataAsset::skeletonFile,
                  "The skeleton's bytes (binary or JSON form), or nil.")
        .Property("scale", &SkeletonDataAsset::scale, "World units per skeleton unit.")
        .Property("defaultMix", &SkeletonDataAsset::defaultMix,
                  "Seconds a change of animation mixes unless a pair says otherwise.")
        .ReadOnly(
            "atlasCount",
            [](const SkeletonDataAsset& d) { return static_cast<int>(d.atlasAssets.size()); },
            "The number of its atlases.")
        .ReadOnly(
            "hasSkeletonData",
            [](SkeletonDataAsset& d) { return d.GetSkeletonData(true) != nullptr; },
            "Whether its file reads as a skeleton.")
        .Method(
            "AddAtlasAsset",
            [](SkeletonDataAsset& d, AtlasAsset* atlas) {
                if (atlas) {
                    // Shares ownership with the atlas's existing owners, so the atlas lives at
                    // least as long as this list holds it. Adding the same atlas twice lists it
                    // twice.
                    d.atlasAssets.push_back(
                        std::static_pointer_cast<AtlasAsset>(atlas->shared_from_this()));
                }
            },
            "Adds an atlas whose regions the skeleton's attachments use.")
        .Method(
            "SetMix",
            [](SkeletonDataAsset& d, const std::string& from, const std::string& to,
               float duration) {
                // The three lists run in parallel: entry i of each describes one pair, so all
                // three must grow together. On an empty asset, walk to run at 0.2 fills index 0 of
                // each. A repeated pair is appended and does not replace the first.
                d.fromAnimation.push_back(from);
                d.toAnimation.push_back(to);
                d.duration.push_back(duration);
            },
            "Mix seconds for one pair of animations (read at the next load).")
        .Method("Clear", &SkeletonDataAsset::Clear,
                "Forgets what was read; the next use reads again.");
}

}  // namespace orv
