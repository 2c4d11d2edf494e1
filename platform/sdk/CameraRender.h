#pragma once
// The capture step shared by the device utilities: render cameras into a
// target and read a rectangle of it back.

#include <memory>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/math/Rect.h"

namespace orv::engine {
class Camera;
class RenderTexture;
}  // namespace orv::engine

namespace orv {

// Renders each camera that still exists into `target` (activating its object
// first when asked), reads `rect` into a new texture of `format`, points the
// cameras back at the screen and destroys the target.
std::shared_ptr<engine::Texture2D> RenderCamerasAndRead(
    const std::shared_ptr<engine::RenderTexture>& target, const std::vector<engine::Camera*>& cams,
    const engine::Rect& rect, engine::TextureFormat format, bool activateCameras);

}  // namespace orv
