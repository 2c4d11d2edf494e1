/*
 * Draws a list of cameras into one shared target and copies a rectangle of it into a texture. The
 * target is used up by the call, so the caller must not use it afterwards.
 */
#include "platform/sdk/CameraRender.h"

#include "engine/render/Camera.h"
#include "engine/render/ReadPixels.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/SceneObject.h"

namespace orv {

std::shared_ptr<engine::Texture2D> RenderCamerasAndRead(
    const std::shared_ptr<engine::RenderTexture>& target, const std::vector<engine::Camera*>& cams,
    const engine::Rect& rect, engine::TextureFormat format, bool activateCameras) {
    // Refs: rendering a camera may destroy another one.
    std::vector<engine::Ref<engine::Camera>> cameras(cams.begin(), cams.end());
    // Cameras render in list order into the same target, so the order affects the picture.
    for (const auto& cam : cameras) {
        if (engine::Camera* c = cam.Get()) {
            if (activateCameras) {
                c->GetSceneObject()->SetActive(true);
            }
            c->targetTexture = target;
            c->Render();
        }
    }
    // ReadPixels reads from the active target, so this has to come first.
    engine::RenderTexture::active = target;
    auto texture = std::make_shared<engine::Texture2D>(static_cast<int>(rect.width),
                                                       static_cast<int>(rect.height), format);
    engine::ReadPixels(*texture, rect, 0, 0);
    texture->Apply();
    for (const auto& cam : cameras) {
        if (engine::Camera* c = cam.Get()) {
            // Cameras let go of the target before it is destroyed; one they had earlier is not
            // restored.
            c->targetTexture = nullptr;
        }
    }
    engine::RenderTexture::active = nullptr;
    engine::Object::DestroyImmediate(target.get());
    return texture;
}

}  // namespace orv
