#pragma once
// A timeline clip of the cut-scenes: sets the near and far clip distances of the "Camera" child of
// the sequence's root. The behaviour acts once, when its clip starts; the change stays after it.

#include <memory>

#include "engine/Object.h"
#include "engine/anim/Timeline.h"
#include "engine/scene/SceneObject.h"

namespace orv::render {

class CameraClippingPlanesBehaviour final : public engine::PlayableBehaviour {
public:
    // The sequence's root.
    engine::Ref<engine::SceneObject> root;
    float near = 0.01f;
    float far = 200.0f;

    void OnBehaviourPlay() override;
};

class CameraClippingPlanesPlayableAsset final : public engine::PlayableAsset {
    ORV_TYPE(CameraClippingPlanesPlayableAsset, engine::PlayableAsset)
public:
    float near = 0.01f;
    float far = 200.0f;

    // A behaviour bound to `owner` with a copy of the values.
    std::unique_ptr<engine::PlayableBehaviour> CreatePlayable(
        engine::SceneObject* owner) const override;
};

}  // namespace orv::render
