/*
 * Passes a clip's profile to a behaviour that installs it on the camera's volume when the clip
 * starts.
 */
#include "render/clips/ProcessProfileChangePlayable.h"

#include "engine/render/PostProcessVolume.h"
#include "render/clips/CameraChild.h"

namespace orv::render {

void ProcessProfileChangeBehaviour::OnBehaviourPlay() {
    // An unset profile leaves the volume with the one it has, instead of clearing it.
    if (!profile) {
        return;
    }
    if (auto* volume = CameraChildComponent<engine::PostProcessVolume>(root.Get())) {
        volume->SetSharedProfile(profile);
    }
}

std::unique_ptr<engine::PlayableBehaviour> ProcessProfileChangePlayableAsset::CreatePlayable(
    engine::SceneObject* owner) const {
    auto behaviour = std::make_unique<ProcessProfileChangeBehaviour>();
    behaviour->root = owner;
    behaviour->profile = profile;
    return behaviour;
}

}  // namespace orv::render
