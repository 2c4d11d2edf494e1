/*
 * Copies a render target's depth into a texture of its own and publishes it to shaders with the
 * vectors that turn a sample into a distance.
 */
#include "engine/render/DepthTexture.h"

#include "engine/assets/Shader.h"
#include "engine/render/Camera.h"

namespace orv::engine {

DepthTexture::DepthTexture() {
    SetName("_CameraDepthTexture");
    filterMode = FilterMode::Point;
}

bool DepthTexture::CopyFrom(const DeviceTarget& target) {
    if (!target.HasDepth()) {
        return false;
    }
    RenderDevice& device = RenderDevice::Get();
    // Storage is made again only when the size differs, so a steady target costs just the copy.
    if (!_device.Get() || _width != target.Width() || _height != target.Height()) {
        _width = target.Width();
        _height = target.Height();
        _device.Reset(device.CreateDepthTexture(_width, _height));
    }
    return device.CopyDepth(target, *_device.Get());
}

Vector4 DepthTexture::ZBufferParams(const Camera& camera) {
    // A zero or negative near plane would divide by zero; keep a sliver.
    const float nearPlane = std::max(camera.nearClipPlane, 1e-5f);
    // Far stays just above near, or x would be 0 and all samples would read as the same depth.
    const float farPlane = std::max(camera.farClipPlane, nearPlane * 1.0001f);
    const float x = 1.0f - farPlane / nearPlane;
    const float y = farPlane / nearPlane;
    // With near 1 and far 100 this is (-99, 100, -0.99, 1): sample 0 gives eye depth 1 / 1 = 1,
    // and sample 1 gives 1 / 0.01 = 100.
    return {x, y, x / farPlane, y / farPlane};
}

Vector4 DepthTexture::OrthoParams(const Camera& camera) {
    return {camera.nearClipPlane, camera.farClipPlane, 0.0f, camera.orthographic ? 1.0f : 0.0f};
}

void DepthTexture::Publish(const Camera& camera) {
    Shader::SetGlobalTexture("_CameraDepthTexture", this);
    Shader::SetGlobalVector("_ZBufferParams", ZBufferParams(camera));
    Shader::SetGlobalVector("_OrthoParams", OrthoParams(camera));
}

}  // namespace orv::engine
