/*
 * Adds the depth bit to the camera's existing mode, keeping other bits; without a camera nothing
 * happens.
 */
#include "render/shadow/EnableDepthMap.h"

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"

namespace orv::render {

void EnableDepthMap::Start() {
    if (auto* camera = GetSceneObject()->GetComponent<engine::Camera>()) {
        camera->depthTextureMode |= engine::DepthTextureMode::Depth;
    }
}

}  // namespace orv::render
