#pragma once
// A timeline clip of the cut-scenes: makes `profile` the shared profile of the post-processing
// volume on the "Camera" child of the sequence's root. The behaviour acts once, when its clip
// starts; the change stays after it.

#include <memory>

#include "engine/Object.h"
#include "engine/anim/Timeline.h"
#include "engine/scene/SceneObject.h"

namespace orv::engine {
class PostProcessProfile;
}  // namespace orv::engine

namespace orv::render {

class ProcessProfileChangeBehaviour final : public engine::PlayableBehaviour {
public:
    // The sequence's root.
    engine::Ref<engine::SceneObject> root;
    std::shared_ptr<engine::PostProcessProfile> profile;

    void OnBehaviourPlay() override;
};

class ProcessProfileChangePlayableAsset final : public engine::PlayableAsset {
    ORV_TYPE(ProcessProfileChangePlayableAsset, engine::PlayableAsset)
public:
    std::shared_ptr<engine::PostProcessProfile> profile;

    // A behaviour bound to `owner` with a copy of the values.
    std::unique_ptr<engine::PlayableBehaviour> CreatePlayable(
        engine::SceneObject* owner) const override;
};

}  // namespace orv::render
