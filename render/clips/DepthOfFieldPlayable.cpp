/*
 * Hands a clip's three lens values to a behaviour, which writes them into the volume's profile
 * when the clip starts.
 */
#include "render/clips/DepthOfFieldPlayable.h"

#include "engine/render/PostProcessVolume.h"
#include "render/clips/CameraChild.h"

namespace orv::render {

void DepthOfFieldBehaviour::OnBehaviourPlay() {
    auto* volume = CameraChildComponent<engine::PostProcessVolume>(root.Get());
    // Leaves before profile() is called when there is no volume or it has no rendered profile.
    if (!volume || !volume->renderedProfile()) {
        return;
    }
    // A profile without this setting stays unchanged; none is added.
    if (auto* settings = volume->profile().TryGetSettings<engine::DepthOfFieldSettings>()) {
        settings->focusDistance = focusDistance;
        settings->aperture = aperture;
        settings->focalLength = focalLength;
    }
}

std::unique_ptr<engine::PlayableBehaviour> DepthOfFieldPlayableAsset::CreatePlayable(
    engine::SceneObject* owner) const {
    auto behaviour = std::make_unique<DepthOfFieldBehaviour>();
    behaviour->root = owner;
    behaviour->focusDistance = focusDistance;
    behaviour->aperture = aperture;
    behaviour->focalLength = focalLength;
    return behaviour;
}

}  // namespace orv::render
