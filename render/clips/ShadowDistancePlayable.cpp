/*
 * CreatePlayable copies the distance into a new behaviour, so a later edit of the asset does not
 * reach it; OnBehaviourPlay overwrites the global value without recording the old one.
 */
#include "render/clips/ShadowDistancePlayable.h"

#include "engine/render/QualitySettings.h"
#include "render/clips/CameraChild.h"

namespace orv::render {

void ShadowDistanceBehaviour::OnBehaviourPlay() {
    engine::QualitySettings::shadowDistance = shadowDistance;
}

std::unique_ptr<engine::PlayableBehaviour> ShadowDistancePlayableAsset::CreatePlayable(
    engine::SceneObject* owner) const {
    auto behaviour = std::make_unique<ShadowDistanceBehaviour>();
    behaviour->root = owner;
    behaviour->shadowDistance = shadowDistance;
    return behaviour;
}

}  // namespace orv::render
