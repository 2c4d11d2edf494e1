#pragma once
// The assets a skeleton animation component is built from: an atlas asset
// (atlas text and the materials of its pages) and a skeleton data asset
// (skeleton file, atlas assets, scale, mix times). Both read their sources
// on first use and keep the result until cleared.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Bytes.h"
#include "engine/Object.h"
#include "skeleton/AnimationState.h"
#include "skeleton/Atlas.h"

namespace orv::engine {
class Material;
}

namespace orv::skeleton {

class AtlasAsset final : public engine::Object {
    ORV_TYPE(AtlasAsset, engine::Object)
public:
    // A copy shares the sources, not the parsed atlas.
    AtlasAsset() = default;
    AtlasAsset(const AtlasAsset& other)
        : Object(other), atlasText(other.atlasText), materials(other.materials) {}

    std::optional<std::string> atlasText;
    // Page i draws with materials[i], or with the first when there are fewer.
    std::vector<engine::Ref<engine::Material>> materials;

    // The parsed atlas with its pages bound to the materials; null (and the
    // reason logged to the console unless `quiet`) when the text is missing or bad.
    const Atlas* GetAtlas(bool quiet = false);
    void Clear() { _atlas.reset(); }

private:
    std::shared_ptr<Atlas> _atlas;
};

class SkeletonDataAsset final : public engine::Object {
    ORV_TYPE(SkeletonDataAsset, engine::Object)
public:
    SkeletonDataAsset() = default;
    SkeletonDataAsset(const SkeletonDataAsset& other)
        : Object(other),
          skeletonFile(other.skeletonFile),
          atlasAssets(other.atlasAssets),
          scale(other.scale),
          defaultMix(other.defaultMix),
          fromAnimation(other.fromAnimation),
          toAnimation(other.toAnimation),
          duration(other.duration) {}

    // The binary form (or the JSON source form, for development).
    std::optional<engine::Bytes> skeletonFile;
    std::vector<std::shared_ptr<AtlasAsset>> atlasAssets;
    float scale = 1.0f;
    float defaultMix = 0.2f;
    // Per-pair mix times: fromAnimation[i] to toAnimation[i] takes duration[i].
    std::vector<std::string> fromAnimation;
    std::vector<std::string> toAnimation;
    std::vector<float> duration;

    // Read once and kept; null (the reason on the console unless `quiet`)
    // when the file is missing or damaged.
    std::shared_ptr<const SkeletonData> GetSkeletonData(bool quiet = false);
    // Mix times over the skeleton data; null without skeleton data.
    std::shared_ptr<AnimationStateData> GetAnimationStateData();
    void Clear();

private:
    std::shared_ptr<const SkeletonData> _data;
    std::shared_ptr<AnimationStateData> _stateData;
};

}  // namespace orv::skeleton
