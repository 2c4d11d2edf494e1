#pragma once
// A timeline clip of the cut-scenes: sets the depth-of-field values of the post-processing volume
// on the "Camera" child of the sequence's root, when its profile has that setting. The behaviour
// acts once, when its clip starts; the change stays after it.

#include <memory>

#include "engine/Object.h"
#include "engine/anim/Timeline.h"
#include "engine/scene/SceneObject.h"

namespace orv::render {

class DepthOfFieldBehaviour final : public engine::PlayableBehaviour {
public:
    // The sequence's root.
    engine::Ref<engine::SceneObject> root;
    float focusDistance = 0.0f;
    float aperture = 20.0f;
    float focalLength = 35.0f;

    void OnBehaviourPlay() override;
};

class DepthOfFieldPlayableAsset final : public engine::PlayableAsset {
    ORV_TYPE(DepthOfFieldPlayableAsset, engine::PlayableAsset)
public:
    float focusDistance = 0.0f;
    float aperture = 20.0f;
    float focalLength = 35.0f;

    // A behaviour bound to `owner` with a copy of the values.
    std::unique_ptr<engine::PlayableBehaviour> CreatePlayable(
        engine::SceneObject* owner) const override;
};

}  // namespace orv::render
