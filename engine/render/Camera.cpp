/*
 * Turns a camera's settings into matrices, converts points and rays between world, viewport and
 * screen space, and runs one render with its callbacks. Derived matrices are not cached: they are
 * worked out on each call from the fields and the transform unless one was set by hand, and the
 * conversions use the same getters, so they follow a custom matrix too. Render marks the camera as
 * current, calls the object's behaviours and hands over to the installed renderer. A static list
 * of enabled cameras, kept up by OnEnable, OnDisable and the destructor, is what allCameras
 * filters and sorts.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/Screen.h"
#include "engine/assets/Shader.h"
#include "engine/render/DepthTexture.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv::engine {

namespace {

// Camera space looks down -z while the world's cameras look along +z.
constexpr Matrix4x4 kFlipZ{Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, -1, 0),
                           Vector4(0, 0, 0, 1)};

// Zero stays zero, so a clip plane without a sideways tilt aims at the middle of the far side in
// CalculateObliqueMatrix rather than at a corner.
float Sign(float value) {
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

// Sets current() for the length of one render, restoring the outer camera for
// a camera rendered from inside another's callbacks.
class CurrentScope {
public:
    // The slot is held by reference, so both ends of the scope write the static itself; the outer
    // value is saved before the body overwrites it.
    CurrentScope(Camera*& slot, Camera* camera) : _slot(slot), _outer(slot) { slot = camera; }
    ~CurrentScope() { _slot = _outer; }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

private:
    Camera*& _slot;
    Camera* _outer;
};

}  // namespace

// The members CopySettings leaves out, the hook and the depth texture, start empty in the copy.
Camera::Camera(const Camera& other) : Behaviour(other) {
    CopySettings(other);
}

// The same object comes back until ReleaseDepthTexture, so its device texture can be reused from
// one render to the next.
DepthTexture& Camera::AcquireDepthTexture() {
    if (!_depthTexture) {
        _depthTexture = std::make_shared<DepthTexture>();
    }
    return *_depthTexture;
}

Camera::~Camera() {
    // The list holds raw pointers, so a dying camera has to take itself out even if OnDisable did
    // not run.
    std::erase(_enabled, this);
    // A callback can destroy the camera during its own Render; current() must not keep pointing at
    // it.
    if (_current == this) {
        _current = nullptr;
    }
}

void Camera::OnEnable() {
    // A camera is listed at most once, so a repeated OnEnable neither doubles it nor moves it; its
    // place decides the order among equal depths.
    if (std::find(_enabled.begin(), _enabled.end(), this) == _enabled.end()) {
        _enabled.push_back(this);
    }
}

void Camera::OnDisable() {
    std::erase(_enabled, this);
}

int Camera::targetWidth() const {
    RenderTexture* target = targetTexture.Get();
    return target ? target->Width() : Screen::width;
}

int Camera::targetHeight() const {
    RenderTexture* target = targetTexture.Get();
    return target ? target->Height() : Screen::height;
}

Rect Camera::pixelRect() const {
    const float width = static_cast<float>(targetWidth());
    const float height = static_cast<float>(targetHeight());
    // The edges are clamped rather than the size, so a rect that hangs over the target is cut, not
    // shifted: edges 0.75 and 1.25 on a target 800 wide give pixels 600 to 800.
    const float xMin = std::clamp(rect.xMin(), 0.0f, 1.0f);
    const float yMin = std::clamp(rect.yMin(), 0.0f, 1.0f);
    const float xMax = std::clamp(rect.xMax(), 0.0f, 1.0f);
    const float yMax = std::clamp(rect.yMax(), 0.0f, 1.0f);
    return Rect::MinMaxRect(xMin * width, yMin * height, xMax * width, yMax * height);
}

void Camera::SetPixelRect(const Rect& pixels) {
    const float width = static_cast<float>(targetWidth());
    const float height = static_cast<float>(targetHeight());
    // A target without a size cannot express pixels as fractions, so the rect stays as it was.
    // Otherwise the fractions are stored unclamped, and pixelRect does the clipping when it reads
    // them.
    if (width <= 0.0f || height <= 0.0f) {
        return;
    }
    rect = Rect(pixels.x / width, pixels.y / height, pixels.width / width, pixels.height / height);
}

int Camera::pixelWidth() const {
    // Rounded to nearest, since a fraction times the target size can land just below a whole
    // number: 639.99 has to give 640.
    return static_cast<int>(std::lround(pixelRect().width));
}

int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

float Camera::aspect() const {
    if (_aspect) {
        return *_aspect;
    }
    const Rect pixels = pixelRect();
    // A view without height gets a ratio of 1, which keeps the division and the default projection
    // defined.
    return pixels.height > 0.0f ? pixels.width / pixels.height : 1.0f;
}

Matrix4x4 Camera::DefaultWorldToCamera() const {
    Transform* transform = GetTransform();
    // Without a transform the camera acts as if it stood at the origin looking along +z.
    if (!transform) {
        return kFlipZ;
    }
    // Scale is not part of the view.
    return kFlipZ *
           Matrix4x4::TRS(transform->Position(), transform->Rotation(), Vector3::one).inverse();
}

Matrix4x4 Camera::DefaultProjection() const {
    const float ratio = aspect();
    // The size is half the height, and the ratio widens it: size 5 at ratio 2 shows x from -10 to
    // 10 and y from -5 to 5.
    if (orthographic) {
        return Matrix4x4::Ortho(-orthographicSize * ratio, orthographicSize * ratio,
                                -orthographicSize, orthographicSize, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, ratio, nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return _worldToCamera ? *_worldToCamera : DefaultWorldToCamera();
}

Matrix4x4 Camera::projectionMatrix() const {
    return _projection ? *_projection : DefaultProjection();
}

Matrix4x4 Camera::cullingMatrix() const {
    // Built from the getters rather than the defaults, so a view or projection set by hand also
    // moves the culling until a culling matrix is set.
    return _culling ? *_culling : projectionMatrix() * worldToCameraMatrix();
}

Matrix4x4 Camera::CalculateObliqueMatrix(const Vector4& clipPlane) const {
    // The far corner of the view opposite the plane, in camera space; the
    // scaled plane becomes the third row so that it maps to depth -1.
    Matrix4x4 projection = projectionMatrix();
    const Vector4 corner =
        projection.inverse() * Vector4(Sign(clipPlane.x), Sign(clipPlane.y), 1.0f, 1.0f);
    const float dot = Vector4::Dot(clipPlane, corner);
    // The plane passes through the corner, so no scale can fit it; the plain projection is
    // returned.
    if (dot == 0.0f) {
        return projection;
    }
    const Vector4 scaled = clipPlane * (2.0f / dot);
    const Vector4 lastRow = projection.GetRow(3);
    // Clip z becomes the scaled plane's dot minus w. A point on the plane has dot 0 and lands at
    // depth -1; the corner has dot 2 and w 1 and lands at depth 1. The other rows stay, so x and y
    // on screen do not change.
    projection.SetRow(2, scaled - lastRow);
    return projection;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& position) const {
    const Vector4 eye = worldToCameraMatrix() * Vector4(position, 1.0f);
    const Vector4 clip = projectionMatrix() * eye;
    // In a perspective view w is 0 for points level with the camera, which would divide by zero.
    // Behind it w is negative and x and y come out mirrored, so callers should check that the
    // returned z is positive.
    const float w = clip.w == 0.0f ? 1.0f : clip.w;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -eye.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& position) const {
    const Rect pixels = pixelRect();
    return {pixels.x + position.x * pixels.width, pixels.y + position.y * pixels.height,
            position.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& position) const {
    const Rect pixels = pixelRect();
    // An empty pixel rect divides by 1 instead of 0, so the result stays finite.
    const float width = pixels.width != 0.0f ? pixels.width : 1.0f;
    const float height = pixels.height != 0.0f ? pixels.height : 1.0f;
    return {(position.x - pixels.x) / width, (position.y - pixels.y) / height, position.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& position) const {
    return ViewportToScreenPoint(WorldToViewportPoint(position));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& position) const {
    // The line through the point's near and far ends in camera space, taken
    // at the asked distance; this serves both projections and set matrices.
    const Matrix4x4 inverseProjection = projectionMatrix().inverse();
    const float x = position.x * 2.0f - 1.0f;
    const float y = position.y * 2.0f - 1.0f;
    const Vector3 nearEnd = inverseProjection.MultiplyPoint(Vector3(x, y, -1.0f));
    const Vector3 farEnd = inverseProjection.MultiplyPoint(Vector3(x, y, 1.0f));
    const float span = farEnd.z - nearEnd.z;
    // Camera z is minus the asked distance. With planes at 0.3 and 1000, distance 10 gives t =
    // (-10 + 0.3) / -999.7, about 0.0097. The unclamped lerp also serves distances outside the two
    // planes.
    const float t = span != 0.0f ? (-position.z - nearEnd.z) / span : 0.0f;
    const Vector3 eye = Vector3::LerpUnclamped(nearEnd, farEnd, t);
    return cameraToWorldMatrix().MultiplyPoint(eye);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& position) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(position));
}

Ray Camera::ViewportPointToRay(const Vector3& position) const {
    // Unprojecting both ends, rather than starting from the camera's position, also suits
    // orthographic views, where rays are parallel and each starts at its own point.
    const Matrix4x4 clipToWorld = (projectionMatrix() * worldToCameraMatrix()).inverse();
    const float x = position.x * 2.0f - 1.0f;
    const float y = position.y * 2.0f - 1.0f;
    const Vector3 nearEnd = clipToWorld.MultiplyPoint(Vector3(x, y, -1.0f));
    const Vector3 farEnd = clipToWorld.MultiplyPoint(Vector3(x, y, 1.0f));
    return Ray(nearEnd, farEnd - nearEnd);
}

Ray Camera::ScreenPointToRay(const Vector3& position) const {
    return ViewportPointToRay(ScreenToViewportPoint(position));
}

void Camera::SetReplacementShader(Shader* shader, std::string replacementTag) {
    _replacementShader = shader;
    _replacementTag = std::move(replacementTag);
}

void Camera::ResetReplacementShader() {
    // Shader and tag go together, so an old tag cannot pair with a shader set later.
    _replacementShader.Reset();
    _replacementTag.clear();
}

Shader* Camera::replacementShader() const {
    return _replacementShader.Get();
}

// The list is kept by hand: a new setting has to be added here or copies lose it silently. The
// optional members are copied as they are, so one unset in the other camera also clears this
// camera's override.
void Camera::CopySettings(const Camera& other) {
    backgroundColor = other.backgroundColor;
    clearFlags = other.clearFlags;
    depth = other.depth;
    cullingMask = other.cullingMask;
    targetTexture = other.targetTexture;
    orthographic = other.orthographic;
    fieldOfView = other.fieldOfView;
    orthographicSize = other.orthographicSize;
    nearClipPlane = other.nearClipPlane;
    farClipPlane = other.farClipPlane;
    rect = other.rect;
    allowHDR = other.allowHDR;
    allowMSAA = other.allowMSAA;
    useOcclusionCulling = other.useOcclusionCulling;
    depthTextureMode = other.depthTextureMode;
    _aspect = other._aspect;
    _worldToCamera = other._worldToCamera;
    _projection = other._projection;
    _culling = other._culling;
    _replacementShader = other._replacementShader;
    _replacementTag = other._replacementTag;
}

void Camera::CopyFrom(const Camera& other) {
    if (&other == this) {
        return;
    }
    CopySettings(other);
    Transform* mine = GetTransform();
    Transform* theirs = other.GetTransform();
    // World position and rotation are taken over and the scale is left alone, as the view ignores
    // it.
    if (mine && theirs) {
        mine->SetPositionAndRotation(theirs->Position(), theirs->Rotation());
    }
    if (GetSceneObject() && other.GetSceneObject()) {
        GetSceneObject()->SetLayer(other.GetSceneObject()->Layer());
    }
}

void Camera::Render() {
    SceneObject* object = GetSceneObject();
    if (!object) {
        return;
    }
    // Set before the first callback, so current() is right in all of them, and undone on the early
    // return too.
    CurrentScope scope(_current, this);
    const Ref<Camera> self(this);
    // A callback may destroy a behaviour of the object; the others go on.
    std::vector<Ref<Behaviour>> behaviours;
    // The list is fixed before the first callback: a behaviour added by a callback waits for the
    // next render. The camera is itself a Behaviour of the object and is among them.
    for (Behaviour* behaviour : object->GetComponents<Behaviour>()) {
        behaviours.emplace_back(behaviour);
    }
    auto each = [&](auto callback) {
        for (const Ref<Behaviour>& behaviour : behaviours) {
            // Checked again before each call, since an earlier callback may have destroyed or
            // disabled this one.
            if (Behaviour* live = behaviour.Get(); live && live->IsActiveAndEnabled()) {
                callback(live);
            }
        }
    };
    each([](Behaviour* b) { b->OnPreCull(); });
    each([](Behaviour* b) { b->OnPreRender(); });
    // The callbacks may have destroyed this camera, so no member may be touched before this check.
    // OnPostRender is then skipped.
    if (!self) {
        return;
    }
    if (_renderer) {
        _renderer->RenderCamera(*this);
    } else if (RenderTexture* target = targetTexture.Get()) {
        // Without a renderer, the Depth and Nothing modes leave the texture's colours as they are.
        if (clearFlags == CameraClearFlags::Skybox || clearFlags == CameraClearFlags::SolidColor) {
            target->Fill(Color32(backgroundColor));
        }
    }
    // Uses locals only, so it still works if the camera was destroyed while drawing.
    each([](Behaviour* b) { b->OnPostRender(); });
}

// Returns a fresh list, so a caller may enable or disable cameras while walking it.
std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> cameras;
    for (Camera* camera : _enabled) {
        if (camera->IsActiveAndEnabled()) {
            cameras.push_back(camera);
        }
    }
    // A NaN depth sorts last rather than breaking the order.
    auto key = [](const Camera* camera) {
        return std::isnan(camera->depth) ? INFINITY : camera->depth;
    };
    // The stable sort keeps equal depths in the order of the enabled list.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [&](const Camera* a, const Camera* b) { return key(a) < key(b); });
    return cameras;
}

int Camera::allCamerasCount() {
    // Builds and sorts the whole list just to count it, so avoid it in tight loops.
    return static_cast<int>(allCameras().size());
}

Camera* Camera::main() {
    // Goes by depth, not by time of enabling: of two tagged cameras at depths 0 and -1, the one at
    // -1 is returned. The list is rebuilt on each call.
    for (Camera* camera : allCameras()) {
        if (camera->CompareTag("MainCamera")) {
            return camera;
        }
    }
    return nullptr;
}

}  // namespace orv::engine
