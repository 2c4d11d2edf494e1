// Cameras for the scripts: projection, clearing, ordering, conversions
// between world, viewport and screen points, and the settable matrices.

#include "engine/assets/Shader.h"
#include "engine/render/Camera.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

// Most settings are plain members, but several values are normally computed: the aspect, the view,
// projection and culling matrices. Writing one of these through its property pins it, and the
// matching Reset method makes it follow its source again. For example, a script that sets aspect
// to 1 keeps that value when the viewport changes to 1920 by 1080, until ResetAspect brings back
// about 1.78. A script that overrides a matrix for a while should therefore end with the Reset
// call rather than write back the value it read earlier, which would stay fixed.
void BindCamera(bind::Registry& registry) {
    using engine::Camera;
    using engine::CameraClearFlags;
    using engine::DepthTextureMode;
    using engine::Matrix4x4;
    using engine::Vector3;
    // Enum values cross to Lua as integers, and CameraClearFlags needs an explicit cast for that.
    // Scripts compare and assign these numbers through the clearFlags property.
    registry.Enum("CameraClearFlags", "What a camera clears before it draws.")
        .Value("Skybox", static_cast<int>(CameraClearFlags::Skybox))
        .Value("SolidColor", static_cast<int>(CameraClearFlags::SolidColor))
        .Value("Depth", static_cast<int>(CameraClearFlags::Depth))
        .Value("Nothing", static_cast<int>(CameraClearFlags::Nothing));
    // These are bit flags rather than exclusive choices, so a script may combine them, for example
    // Depth with MotionVectors, in one depthTextureMode value. They already convert to int, which
    // is why no cast appears here.
    registry.Enum("DepthTextureMode", "Flags of the textures a camera renders besides colour.")
        .Value("None", DepthTextureMode::None)
        .Value("Depth", DepthTextureMode::Depth)
        .Value("DepthNormals", DepthTextureMode::DepthNormals)
        .Value("MotionVectors", DepthTextureMode::MotionVectors);

    using Point = Vector3 (Camera::*)(const Vector3&) const;
    // The point conversions are cast to Point, which names the exact signature wanted: one vector
    // in, one vector out, on a const camera. Without the cast an overloaded member name would be
    // ambiguous. In these conversions z carries the distance ahead of the camera, so a script must
    // fill it in before converting back to the world; with z at 0 the point lies at the camera.
    // With a full 1920 by 1080 viewport, the viewport point (0.5, 0.5) becomes the pixel (960,
    // 540). Masks and sizes need similar care: layer 3 alone is a cullingMask of 8, and an
    // orthographicSize of 5 shows 10 units of height.
    registry.Class<Camera>("Camera", "A view of the scene drawn into the screen or a texture.")
        .Property(
            "enabled", [](const Camera& c) { return c.Enabled(); },
            [](Camera& c, bool on) { c.SetEnabled(on); }, "Whether it renders each frame.")
        .Property("backgroundColor", &Camera::backgroundColor, "The colour it clears to.")
        .Property("clearFlags", &Camera::clearFlags, "What it clears (CameraClearFlags).")
        .Property("depth", &Camera::depth, "Its order among cameras (lower renders first).")
        .Property("cullingMask", &Camera::cullingMask, "The layers it renders, one bit each.")
        .Property("targetTexture", &Camera::targetTexture, "Its render texture; nil: the screen.")
        .Property("orthographic", &Camera::orthographic, "Orthographic rather than perspective.")
        .Property("fieldOfView", &Camera::fieldOfView, "Vertical view angle in degrees.")
        .Property("orthographicSize", &Camera::orthographicSize,
                  "Half the orthographic view's height.")
        .Property("nearClipPlane", &Camera::nearClipPlane, "Distance of the near plane.")
        .Property("farClipPlane", &Camera::farClipPlane, "Distance of the far plane.")
        .Property("rect", &Camera::rect, "Viewport rectangle, 0..1 from the bottom left.")
        .Property("pixelRect", &Camera::pixelRect, &Camera::SetPixelRect,
                  "Viewport rectangle in pixels of the target.")
        .ReadOnly("pixelWidth", &Camera::pixelWidth, "Viewport width in pixels.")
        .ReadOnly("pixelHeight", &Camera::pixelHeight, "Viewport height in pixels.")
        .Property("aspect", &Camera::aspect, &Camera::SetAspect,
                  "Width over height (the viewport's unless set).")
        .Method("ResetAspect", &Camera::ResetAspect, "The aspect follows the viewport again.")
        .Property("allowHDR", &Camera::allowHDR, "Renders in high dynamic range.")
        .Property("allowMSAA", &Camera::allowMSAA, "Renders with multisampling.")
        .Property("useOcclusionCulling", &Camera::useOcclusionCulling, "Uses occlusion culling.")
        .Property("depthTextureMode", &Camera::depthTextureMode,
                  "Extra textures it renders (DepthTextureMode flags).")
        .Property("worldToCameraMatrix", &Camera::worldToCameraMatrix,
                  &Camera::SetWorldToCameraMatrix, "World to camera space (looking down -z).")
        .Method("ResetWorldToCameraMatrix", &Camera::ResetWorldToCameraMatrix,
                "The view follows the transform again.")
        .ReadOnly("cameraToWorldMatrix", &Camera::cameraToWorldMatrix,
                  "Camera space to world space.")
        .Property("projectionMatrix", &Camera::projectionMatrix, &Camera::SetProjectionMatrix,
                  "Camera to clip space.")
        .Method("ResetProjectionMatrix", &Camera::ResetProjectionMatrix,
                "The projection follows the camera's settings again.")
        .Property("cullingMatrix", &Camera::cullingMatrix, &Camera::SetCullingMatrix,
                  "What renderers are culled against.")
        .Method("ResetCullingMatrix", &Camera::ResetCullingMatrix,
                "Culling follows projection and view again.")
        .Method("CalculateObliqueMatrix", &Camera::CalculateObliqueMatrix,
                "The projection with its near plane on a camera-space plane.")
        .Method("WorldToViewportPoint", static_cast<Point>(&Camera::WorldToViewportPoint),
                "A world point in viewport units (z: distance ahead).")
        .Method("WorldToScreenPoint", static_cast<Point>(&Camera::WorldToScreenPoint),
                "A world point in pixels (z: distance ahead).")
        .Method("ViewportToWorldPoint", static_cast<Point>(&Camera::ViewportToWorldPoint),
                "A viewport point at distance z, in the world.")
        .Method("ScreenToWorldPoint", static_cast<Point>(&Camera::ScreenToWorldPoint),
                "A screen point at distance z, in the world.")
        .Method("ViewportToScreenPoint", static_cast<Point>(&Camera::ViewportToScreenPoint),
                "Viewport units to pixels.")
        .Method("ScreenToViewportPoint", static_cast<Point>(&Camera::ScreenToViewportPoint),
                "Pixels to viewport units.")
        .Method("ViewportPointToRay", &Camera::ViewportPointToRay,
                "The ray from the near plane through a viewport point.")
        .Method("ScreenPointToRay", &Camera::ScreenPointToRay,
                "The ray from the near plane through a screen point.")
        .Method(
            "SetReplacementShader",
            [](Camera& c, engine::Shader* shader, const std::string& tag) {
                // The lambda fixes the argument list that Lua sees, a shader and a tag string, and
                // passes both on unchanged. The replacement stays in force until
                // ResetReplacementShader is called.
                c.SetReplacementShader(shader, tag);
            },
            "Draws with a shader chosen by a shader tag's value.")
        .Method("ResetReplacementShader", &Camera::ResetReplacementShader,
                "Draws with the renderers' own shaders again.")
        .Method(
            "CopyFrom",
            [](Camera& c, Camera* other) {
                // The source arrives as a pointer while CopyFrom takes a reference, so a nil
                // camera has to be caught before the dereference. In that case the call does
                // nothing and the camera keeps its settings.
                if (other)
                    c.CopyFrom(*other);
            },
            "Takes another camera's settings, pose and layer.")
        .Method("Render", &Camera::Render, "Renders one frame now.")
        .StaticReadOnly("main", &Camera::main, "The first enabled camera tagged MainCamera.")
        .StaticReadOnly("current", &Camera::current, "The camera rendering now, or nil.")
        .StaticReadOnly("allCameras", &Camera::allCameras, "Enabled cameras by depth.")
        .StaticReadOnly("allCamerasCount", &Camera::allCamerasCount, "How many are enabled.");
}

}  // namespace orv
