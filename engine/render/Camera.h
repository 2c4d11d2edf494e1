#pragma once
// A camera: where it looks from (its object's transform), how it projects
// (perspective or orthographic), what it clears to, its order among cameras
// and where it renders (a render texture, or the screen when it has none).
//
// Conventions: the world is left-handed with y up and the camera looking along
// its transform's +z. Camera space (worldToCameraMatrix) looks down -z, and
// the projection maps it to clip space with depth -1..1. Viewport points run
// from (0, 0) at the bottom left of the camera's rect to (1, 1); screen points
// are pixels of the target from its bottom left; the z of both is the distance
// along the camera's forward axis. Angles are degrees. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Behaviour.h"

namespace orv::engine {

class Shader;
class Camera;
class DepthTexture;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// Bit flags of Camera::depthTextureMode.
struct DepthTextureMode {
    static constexpr int None = 0;
    static constexpr int Depth = 1;
    static constexpr int DepthNormals = 2;
    static constexpr int MotionVectors = 4;
};

// What draws a camera's view into its target: the render layer installs one.
// It culls and draws the camera's renderers and, when the camera has an
// onRenderImage hook, renders into an intermediate image and hands that to the
// hook with the final target.
class CameraRenderer {
public:
    virtual ~CameraRenderer() = default;
    virtual void RenderCamera(Camera& camera) = 0;
};

class Camera : public Behaviour {
    ORV_TYPE(Camera, Behaviour)
public:
    Camera() = default;
    // A copy is not among the enabled cameras until its OnEnable, and has no
    // post-image hook (the hook belongs to the original's effect).
    Camera(const Camera& other);
    ~Camera() override;

    // The colour a camera clears to (a sky colour counts as the same).
    Color backgroundColor{0.192f, 0.302f, 0.475f, 0.0f};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    // Cameras render by ascending depth; any float, down to -FLT_MAX.
    float depth = 0.0f;
    // Layers drawn: bit n set draws layer n.
    int cullingMask = -1;
    Ref<RenderTexture> targetTexture;

    bool orthographic = false;
    // Vertical, in degrees (perspective).
    float fieldOfView = 60.0f;
    // Half the view's height in world units (orthographic).
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // The part of the target drawn into, in viewport units (0..1 is all of it).
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};

    bool allowHDR = true;
    bool allowMSAA = true;
    bool useOcclusionCulling = true;
    // DepthTextureMode flags. With Depth, each render also leaves the
    // camera's depth in depthTexture() and publishes it to programs as
    // "_CameraDepthTexture" (engine/render/DepthTexture.h).
    int depthTextureMode = DepthTextureMode::None;

    // The post-image hook: when set, the render layer draws the camera into an
    // intermediate image and calls this with it and the final target (null:
    // the screen); the hook writes the destination.
    std::function<void(RenderTexture& source, RenderTexture* destination)> onRenderImage;

    // Width over height: the pixel rect's unless set.
    float aspect() const;
    void SetAspect(float value) { _aspect = value; }
    void ResetAspect() { _aspect.reset(); }

    // The viewport rect in pixels of the target, clipped to it.
    Rect pixelRect() const;
    void SetPixelRect(const Rect& pixels);
    int pixelWidth() const;
    int pixelHeight() const;
    // The size of the target in pixels (its texture's, or the screen's).
    int targetWidth() const;
    int targetHeight() const;

    // World to camera space (looking down -z); follows the transform until set.
    Matrix4x4 worldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4& matrix) { _worldToCamera = matrix; }
    void ResetWorldToCameraMatrix() { _worldToCamera.reset(); }
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    // Camera to clip space; follows the fields above until set.
    Matrix4x4 projectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& matrix) { _projection = matrix; }
    void ResetProjectionMatrix() { _projection.reset(); }
    // What culling tests renderers against: projection times world-to-camera
    // until set.
    Matrix4x4 cullingMatrix() const;
    void SetCullingMatrix(const Matrix4x4& matrix) { _culling = matrix; }
    void ResetCullingMatrix() { _culling.reset(); }
    // The projection with its near plane replaced by clipPlane (a plane in
    // camera space: (normal, distance), the kept side where the dot is >= 0).
    Matrix4x4 CalculateObliqueMatrix(const Vector4& clipPlane) const;

    Vector3 WorldToViewportPoint(const Vector3& position) const;
    Vector3 WorldToScreenPoint(const Vector3& position) const;
    Vector3 ViewportToWorldPoint(const Vector3& position) const;
    Vector3 ScreenToWorldPoint(const Vector3& position) const;
    Vector3 ViewportToScreenPoint(const Vector3& position) const;
    Vector3 ScreenToViewportPoint(const Vector3& position) const;
    // From the near plane through the point (its z is ignored).
    Ray ViewportPointToRay(const Vector3& position) const;
    Ray ScreenPointToRay(const Vector3& position) const;

    // Draws every renderer with the shader that the replacement shader gives
    // for the value of `replacementTag` in the renderer's shader; an empty tag
    // replaces every shader.
    void SetReplacementShader(Shader* shader, std::string replacementTag);
    void ResetReplacementShader();
    Shader* replacementShader() const;
    const std::string& replacementTag() const { return _replacementTag; }

    // The depth of this camera's last render, when it was asked for (by
    // depthTextureMode, or a depth of field on its volume); null otherwise.
    DepthTexture* depthTexture() const { return _depthTexture.get(); }
    // For the render layer: the depth texture, made on first call, and its
    // release once no longer asked for.
    DepthTexture& AcquireDepthTexture();
    void ReleaseDepthTexture() { _depthTexture.reset(); }

    // Takes every setting of `other` (projection, clearing, masks, target,
    // custom matrices, replacement shader), and its object's world position,
    // rotation and layer. The post-image hook stays.
    void CopyFrom(const Camera& other);

    // Renders one frame now: OnPreCull, OnPreRender, the render layer's draw,
    // then OnPostRender. Works on a disabled camera too, as the platform's
    // does. current() is this camera meanwhile.
    void Render();

    // Enabled cameras on active objects, by ascending depth (equal depths in
    // the order they were enabled).
    static std::vector<Camera*> allCameras();
    static int allCamerasCount();
    // The first of allCameras tagged "MainCamera", or null.
    static Camera* main();
    // The camera rendering now, or null.
    static Camera* current() { return _current; }
    // The render layer's drawer (null: rendering only clears a target texture).
    static void SetRenderer(CameraRenderer* renderer) { _renderer = renderer; }
    static CameraRenderer* renderer() { return _renderer; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Every setting but the hook.
    void CopySettings(const Camera& other);
    Matrix4x4 DefaultWorldToCamera() const;
    Matrix4x4 DefaultProjection() const;

    std::optional<float> _aspect;
    std::optional<Matrix4x4> _worldToCamera;
    std::optional<Matrix4x4> _projection;
    std::optional<Matrix4x4> _culling;
    Ref<Shader> _replacementShader;
    std::string _replacementTag;
    // Not copied: a copy makes its own when it renders.
    std::shared_ptr<DepthTexture> _depthTexture;

    static inline std::vector<Camera*> _enabled;
    static inline Camera* _current = nullptr;
    static inline CameraRenderer* _renderer = nullptr;
};

}  // namespace orv::engine
