/*
 * Registration on enabling makes the renderer call OnWillRenderObject for each camera about to
 * draw the water. That call fetches or creates the matching reflection camera, copies the viewer's
 * settings, mirrors its view about the water plane, clips at that plane and renders at once.
 * Global render state is changed only around that render and then put back. The texture and
 * cameras are made on first need and given up on disabling, while the static _insideWater flag is
 * shared by all instances to stop recursion.
 */
#include "render/shadow/WaterReflection.h"

#include <string>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv::render {

using engine::Camera;
using engine::Matrix4x4;
using engine::Vector3;
using engine::Vector4;

// The texture and camera map start empty. With shared cameras, disabling one surface would destroy
// those the other still uses.
WaterReflection::WaterReflection(const WaterReflection& other)
    : Behaviour(other),
      WillRenderListener(other),
      useReflection(other.useReflection),
      textureSize(other.textureSize),
      clipPlaneOffset(other.clipPlaneOffset),
      reflectLayers(other.reflectLayers),
      reflectDir(other.reflectDir) {}

// The registration refers to this object, so it must end with it at the latest.
WaterReflection::~WaterReflection() {
    engine::WillRender::Remove(*this);
}

void WaterReflection::OnEnable() {
    engine::WillRender::Add(*this, *this);
}

void WaterReflection::OnDisable() {
    engine::WillRender::Remove(*this);
    DestroyWaterObjects();
}

// Builds I - 2nn^T with the translation -2dn, which is a true mirror only for a unit normal.
// Example: the plane y = 3 is (0, 1, 0, -3), giving -1 for the y scale and 6 for the y offset, so
// a point at y = 5 goes to -5 + 6 = 1.
Matrix4x4 WaterReflection::CalculateReflectionMatrix(const Vector4& plane) {
    Matrix4x4 r = Matrix4x4::identity;
    const float n[3] = {plane.x, plane.y, plane.z};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            r(row, column) = (row == column ? 1.0f : 0.0f) - 2.0f * n[row] * n[column];
        }
        r(row, 3) = -2.0f * plane.w * n[row];
    }
    return r;
}

Vector4 WaterReflection::CameraSpacePlane(const Camera& camera, const Vector3& position,
                                          const Vector3& normal, float side) const {
    const Vector3 offsetPosition = position + normal * clipPlaneOffset;
    const Matrix4x4 m = camera.worldToCameraMatrix();
    const Vector3 point = m.MultiplyPoint(offsetPosition);
    // Normalised because the camera matrix may carry scale. The last component returned makes the
    // plane equation zero at the offset point and, for side 1, positive on the normal's side.
    const Vector3 cameraNormal = m.MultiplyVector(normal).normalized() * side;
    return {cameraNormal.x, cameraNormal.y, cameraNormal.z, -Vector3::Dot(point, cameraNormal)};
}

Vector3 WaterReflection::PlaneNormal() const {
    const engine::Transform* transform = GetTransform();
    // A value outside the enum falls back to the up axis.
    switch (reflectDir) {
        case ReflDirection::X:
            return transform->Right();
        case ReflDirection::Z:
            return transform->Forward();
        case ReflDirection::Y:
        default:
            return transform->Up();
    }
}

// Null also when the camera made earlier has since been destroyed; CreateWaterObjects then puts a
// new one under the same key.
Camera* WaterReflection::ReflectionCameraFor(const Camera& camera) const {
    auto it = _cameras.find(camera.GetInstanceID());
    return it == _cameras.end() ? nullptr : it->second.Get();
}

void WaterReflection::OnWillRenderObject() {
    auto* renderer = GetSceneObject()->GetComponent<engine::Renderer>();
    Camera* current = Camera::current();
    if (!IsActiveAndEnabled() || !renderer || !renderer->sharedMaterial() ||
        !renderer->IsActiveAndEnabled() || !current || _insideWater) {
        return;
    }
    if (!useReflection) {
        engine::Shader::DisableKeyword("USE_REFLECTION");
        return;
    }
    engine::Material* material = renderer->sharedMaterial();
    Camera* reflection = CreateWaterObjects(*current);
    if (!reflection) {
        return;
    }
    // Copied on every render, since the viewing camera's settings may have changed since the last
    // one.
    reflection->farClipPlane = current->farClipPlane;
    reflection->nearClipPlane = current->nearClipPlane;
    reflection->orthographic = current->orthographic;
    reflection->fieldOfView = current->fieldOfView;
    reflection->SetAspect(current->aspect());
    reflection->orthographicSize = current->orthographicSize;
    reflection->clearFlags = engine::CameraClearFlags::SolidColor;
    reflection->backgroundColor = material->GetColor("_SkyColor");

    const Vector3 position = GetTransform()->Position();
    const Vector3 normal = PlaneNormal();
    // The offset moves the mirror plane just as CameraSpacePlane moves the clip plane. With the
    // water at y = 3, normal up and an offset of 0.5, d is -3.5 and both planes lie at y = 3.5.
    const float d = -Vector3::Dot(normal, position) - clipPlaneOffset;
    const Matrix4x4 mirror = CalculateReflectionMatrix({normal.x, normal.y, normal.z, d});
    // World points are mirrored first and then viewed. This must be set before the clip plane is
    // computed, because CameraSpacePlane reads the matrix back from the reflection camera.
    reflection->SetWorldToCameraMatrix(current->worldToCameraMatrix() * mirror);
    // Nothing below the water reaches the reflection.
    const Vector4 clipPlane = CameraSpacePlane(*reflection, position, normal, 1.0f);
    reflection->SetProjectionMatrix(current->CalculateObliqueMatrix(clipPlane));
    // Culling follows the viewing camera's plain frustum instead of the mirrored view and slanted
    // projection set above.
    reflection->SetCullingMatrix(current->projectionMatrix() * current->worldToCameraMatrix());
    // Clears bit 4, the value 16: the default mask of -1 becomes -17, which is every layer except
    // water.
    reflection->cullingMask = reflectLayers & ~(1 << kWaterLayer);
    reflection->targetTexture = _texture.get();

    // Rendering below can bring other water surfaces to OnWillRenderObject, where this flag makes
    // them return at once.
    _insideWater = true;
    const int lights = engine::QualitySettings::pixelLightCount;
    engine::QualitySettings::pixelLightCount = 0;
    const bool culling = engine::GL::invertCulling;
    // Mirroring reverses the winding of triangles, so front faces would be culled without this.
    // The current value is flipped, not forced to true, and the saved one is restored afterwards.
    engine::GL::invertCulling = !culling;
    engine::Shader::EnableKeyword("IN_REFLECTION");
    // Code run during the render may destroy this component. Until the check below, only locals
    // and static state are touched, so the global settings are restored even then.
    const engine::Ref<WaterReflection> self(this);
    reflection->Render();
    engine::Shader::DisableKeyword("IN_REFLECTION");
    engine::GL::invertCulling = culling;
    engine::QualitySettings::pixelLightCount = lights;
    _insideWater = false;
    if (!self) {
        return;
    }
    // One texture serves all viewing cameras, so it holds the reflection for the camera drawing
    // now, until the next one renders.
    material->SetTexture("_ReflectionTex", _texture.get());
    engine::Shader::EnableKeyword("USE_REFLECTION");
}

Camera* WaterReflection::CreateWaterObjects(Camera& current) {
    if (!_texture || _textureSizeMade != textureSize) {
        _texture.reset();
        const int size = std::max(textureSize, 1);
        _texture = std::make_shared<engine::RenderTexture>(size, size, 16);
        _texture->SetName("__WaterReflection" + std::to_string(GetInstanceID()));
        // Stores the requested size, not the clamped one: a textureSize of 0 makes a 1 x 1
        // texture, and remembering 1 would cause a rebuild on every call.
        _textureSizeMade = textureSize;
    }
    if (Camera* made = ReflectionCameraFor(current)) {
        return made;
    }
    const std::string name = "Water Refl Camera id" + std::to_string(GetInstanceID()) + " for " +
                             std::to_string(current.GetInstanceID());
    engine::SceneObject* object = engine::SceneObject::Create(name);
    // Only a starting pose; the view used for rendering is the matrix set in OnWillRenderObject.
    object->GetTransform()->SetPosition(GetTransform()->Position());
    object->GetTransform()->SetRotation(GetTransform()->Rotation());
    auto* camera = object->AddComponent<Camera>();
    // Rendered by hand, never by the frame's camera pass.
    camera->SetEnabled(false);
    _cameras[current.GetInstanceID()] = camera;
    return camera;
}

void WaterReflection::DestroyWaterObjects() {
    _texture.reset();
    _textureSizeMade = 0;
    for (auto& [id, camera] : _cameras) {
        if (Camera* live = camera.Get()) {
            // The whole object goes, as it was created only to carry this camera.
            engine::Object::Destroy(live->GetSceneObject());
        }
    }
    _cameras.clear();
}

}  // namespace orv::render
