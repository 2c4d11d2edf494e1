#pragma once
// A timeline clip of the cut-scenes: sets the global shadow distance of the quality settings.
// The behaviour acts once, when its clip starts; the change stays after it.

#include <memory>

#include "engine/Object.h"
#include "engine/anim/Timeline.h"
#include "engine/scene/SceneObject.h"

namespace orv::render {

class ShadowDistanceBehaviour final : public engine::PlayableBehaviour {
public:
    // The sequence's root.
    engine::Ref<engine::SceneObject> root;
    float shadowDistance = 6.0f;

    void OnBehaviourPlay() override;
};

class ShadowDistancePlayableAsset final : public engine::PlayableAsset {
    ORV_TYPE(ShadowDistancePlayableAsset, engine::PlayableAsset)
public:
    float shadowDistance = 6.0f;

    // A behaviour bound to `owner` with a copy of the values.
    std::unique_ptr<engine::PlayableBehaviour> CreatePlayable(
        engine::SceneObject* owner) const override;
};

}  // namespace orv::render
