/*
 * Copies a clip's two distances into a behaviour and writes them to the camera when the clip
 * starts; the camera is looked up only at that moment, and if it is missing nothing happens.
 */
#include "render/clips/CameraClippingPlanesPlayable.h"

#include "engine/render/Camera.h"
#include "render/clips/CameraChild.h"

namespace orv::render {

void CameraClippingPlanesBehaviour::OnBehaviourPlay() {
    if (auto* camera = CameraChildComponent<engine::Camera>(root.Get())) {
        camera->nearClipPlane = near;
        camera->farClipPlane = far;
    }
}

std::unique_ptr<engine::PlayableBehaviour> CameraClippingPlanesPlayableAsset::CreatePlayable(
    engine::SceneObject* owner) const {
    auto behaviour = std::make_unique<CameraClippingPlanesBehaviour>();
    behaviour->root = owner;
    behaviour->near = near;
    behaviour->far = far;
    return behaviour;
}

}  // namespace orv::render
