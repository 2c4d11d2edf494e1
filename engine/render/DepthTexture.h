#pragma once
// A camera's depth as a texture: what its render left in the depth buffer,
// copied after the camera drew, and published to every program as the
// global texture "_CameraDepthTexture" with the values that linearise it:
//   "_ZBufferParams" = (1 - far/near, far/near, x/far, y/far): a sample d
//     (0 near .. 1 far) is at eye depth 1 / (z * d + w) and at 1 / (x * d + y)
//     of the way to the far plane (perspective cameras);
//   "_OrthoParams" = (near, far, 0, 1) for orthographic cameras, whose depth
//     is linear (near + d * (far - near)); w is 0 for perspective ones.
// Only cameras whose depthTextureMode asks for depth (or whose volume's depth
// of field needs it) have one. Main thread only.

#include <memory>

#include "engine/assets/Texture.h"
#include "engine/math/Vector4.h"
#include "engine/render/RenderDevice.h"

namespace orv::engine {

class Camera;

class DepthTexture final : public Texture {
    ORV_TYPE(DepthTexture, Texture)
public:
    DepthTexture();

    // Copies `target`'s depth buffer, resizing to its size first; false when
    // the target has none.
    bool CopyFrom(const DeviceTarget& target);
    const DeviceTexture* OnDevice() const override { return _device.Get(); }

    // The linearising vectors for `camera`'s clip planes.
    static Vector4 ZBufferParams(const Camera& camera);
    static Vector4 OrthoParams(const Camera& camera);
    // Sets the global texture and vectors to this texture and `camera`'s
    // values.
    void Publish(const Camera& camera);

private:
    DeviceHandle<DeviceTexture> _device;
};

}  // namespace orv::engine
