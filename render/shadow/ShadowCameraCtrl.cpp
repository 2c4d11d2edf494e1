/*
 * Awake prepares the camera, material and texture, then collects the tagged meshes. Adding and
 * removing casters switches the camera, which draws them into the texture by itself. LateUpdate
 * builds one world-to-texture matrix from the camera, and Render combines it with each receiver's
 * transform to queue the extra draw. The lists hold weak references, so a destroyed mesh filter
 * reads as null and each use has to check for it.
 */
#include "render/shadow/ShadowCameraCtrl.h"

#include <algorithm>
#include <cfloat>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "res/lifetime/ShaderCache.h"

namespace orv::render {

using engine::Camera;
using engine::Material;
using engine::Matrix4x4;
using engine::MeshFilter;
using engine::Ref;

namespace {

// The blob-shadow projector's multiplying shader.
constexpr const char* kProjectorShader = "Hidden/ShadowProjector/Multiply";

// Keeps the lists free of duplicates: a receiver listed twice would be drawn, and so darkened,
// twice.
bool Holds(const std::vector<Ref<MeshFilter>>& list, const MeshFilter* filter) {
    return std::any_of(list.begin(), list.end(),
                       [&](const Ref<MeshFilter>& entry) { return entry.Get() == filter; });
}

void Drop(std::vector<Ref<MeshFilter>>& list, const MeshFilter* filter) {
    // Destroyed entries go too.
    std::erase_if(
        list, [&](const Ref<MeshFilter>& entry) { return !entry.Get() || entry.Get() == filter; });
}

}  // namespace

// The texture and material are held by shared pointers, so copying them would leave two
// controllers rendering into one texture.
ShadowCameraCtrl::ShadowCameraCtrl(const ShadowCameraCtrl& other)
    : Behaviour(other),
      _shadowColor(other._shadowColor),
      _editorShaderColor(other._editorShaderColor) {}

// The order matters. The camera and material must exist before the texture is attached to them,
// and the lists must be cleared and the camera switched off before RefreshMeshRender, which fills
// the lists and switches the camera on when it finds a caster.
void ShadowCameraCtrl::Awake() {
    _material = std::make_shared<Material>(ShaderCache::LoadShader(kProjectorShader));
    _material->SetName("ProjectorMaterialShadow");
    _camera = GetSceneObject()->GetComponent<Camera>();
    if (Camera* camera = _camera.Get()) {
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        // Texels that no caster covers keep this white with zero alpha.
        camera->backgroundColor = engine::Color(1, 1, 1, 0);
        camera->orthographic = true;
        // Matches the square texture and lets RenderProjectors use one size for both x and y.
        camera->SetAspect(1.0f);
        // Before every other camera.
        camera->depth = -FLT_MAX;
        camera->allowMSAA = false;
        camera->allowHDR = false;
        camera->useOcclusionCulling = false;
    }
    // Maps clip coordinates from -1..1 to texture coordinates 0..1 by halving and adding 0.5: -1
    // becomes 0, 0 becomes 0.5 and 1 stays 1. The last row is left as identity, so w is unchanged.
    _BiasMatrix = Matrix4x4::identity;
    for (int i = 0; i < 3; ++i) {
        _BiasMatrix(i, i) = 0.5f;
        _BiasMatrix(i, 3) = 0.5f;
    }
    _ProjectorMatrix = Matrix4x4::zero;
    _MBP.Clear();
    _casters.clear();
    _receivers.clear();
    if (Camera* camera = _camera.Get()) {
        camera->SetEnabled(false);
    }
    // Published once, so a later change to _shadowColor does not reach the shaders by itself.
    // SceneUtils::SetGlobalShadowColor writes the same global, and the last writer wins.
    engine::Shader::SetGlobalColor("_ShadowColor", engine::Color(_shadowColor.r, _shadowColor.g,
                                                                 _shadowColor.b, _shadowColor.a));
    CreateProjectorEyeTexture();
    RefreshMeshRender();
}

// Assigning _tex lets go of the previous texture, so the camera and the material are pointed at
// the new one in the same call.
void ShadowCameraCtrl::CreateProjectorEyeTexture() {
    _tex = std::make_shared<engine::RenderTexture>(kTextureSize, kTextureSize, 0,
                                                   engine::RenderTextureFormat::ARGB32,
                                                   engine::RenderTextureReadWrite::Default);
    _tex->SetName("ShadowProjectorTexture");
    _tex->anisoLevel = 0;
    _tex->filterMode = engine::FilterMode::Bilinear;
    _tex->Create();
    if (Camera* camera = _camera.Get()) {
        camera->targetTexture = _tex.get();
        camera->SetReplacementShader(ShaderCache::LoadShader("Hidden/Shadow"), "RenderType");
    }
    if (_material) {
        _material->SetTexture("_ShadowTex", _tex.get());
    }
}

// Can be repeated: filters already listed are skipped. It only adds, so an object that has lost
// its tag stays until it is removed explicitly.
void ShadowCameraCtrl::RefreshMeshRender() {
    for (engine::SceneObject* object :
         engine::SceneObject::FindSceneObjectsWithTag("ShadowProjector")) {
        if (auto* filter = object->GetComponent<MeshFilter>()) {
            AddProjector(filter);
        }
    }
    for (engine::SceneObject* object :
         engine::SceneObject::FindSceneObjectsWithTag("ShadowReciver")) {
        if (auto* filter = object->GetComponent<MeshFilter>()) {
            AddReceiver(filter);
        }
    }
}

void ShadowCameraCtrl::AddProjector(MeshFilter* filter) {
    if (!_tex) {
        CreateProjectorEyeTexture();
    }
    if (filter && !Holds(_casters, filter)) {
        _casters.emplace_back(filter);
    }
    Camera* camera = _camera.Get();
    if (camera && !camera->Enabled()) {
        camera->SetEnabled(true);
    }
}

// A null filter removes just the destroyed entries. The camera goes off with the last caster, as
// there is nothing left for it to draw.
void ShadowCameraCtrl::RemoveProjector(MeshFilter* filter) {
    Drop(_casters, filter);
    Camera* camera = _camera.Get();
    if (_casters.empty() && camera) {
        camera->SetEnabled(false);
    }
}

void ShadowCameraCtrl::AddReceiver(MeshFilter* filter) {
    if (filter && !Holds(_receivers, filter)) {
        _receivers.emplace_back(filter);
    }
}

void ShadowCameraCtrl::RemoveReceiver(MeshFilter* filter) {
    Drop(_receivers, filter);
}

void ShadowCameraCtrl::LateUpdate() {
    if (_tex) {
        RenderProjectors(_camera.Get(), _casters, _material.get());
    }
}

// The casters are only tested for being present; drawing them is the camera's own work.
void ShadowCameraCtrl::RenderProjectors(Camera* camera, const std::vector<Ref<MeshFilter>>& casters,
                                        Material* material) {
    if (!camera || casters.empty() || _receivers.empty()) {
        return;
    }
    const float s = camera->orthographicSize;
    const float n = camera->nearClipPlane;
    const float f = camera->farClipPlane;
    // Scales x and y so that the camera's half height s lands on 1: with s = 10, a point 5 to the
    // right gives 0.5, and 0.75 after the bias. The size must not be zero, and the near and far
    // planes must differ, or the divisions break down.
    _ProjectorMatrix = Matrix4x4::identity;
    _ProjectorMatrix(0, 0) = 1.0f / s;
    _ProjectorMatrix(1, 1) = 1.0f / s;
    _ProjectorMatrix(2, 2) = -2.0f / (f - n);
    _ViewMatrix = camera->GetTransform()->LocalToWorldMatrix().inverse();
    // Applied from right to left: world to camera space, then to clip range, then to texture
    // range.
    _BPV = _BiasMatrix * _ProjectorMatrix * _ViewMatrix;
    Render(material);
}

void ShadowCameraCtrl::Render(Material* material) {
    const int layer = engine::LayerMask::NameToLayer("Scene");
    for (const Ref<MeshFilter>& entry : _receivers) {
        MeshFilter* receiver = entry.Get();
        // Destroyed receivers stay listed until the next RemoveReceiver call, so they are passed
        // over here.
        if (!receiver || !receiver->sharedMesh()) {
            continue;
        }
        _ModelMatrix = receiver->GetTransform()->LocalToWorldMatrix();
        // Takes the mesh's own vertices straight to shadow texture coordinates.
        _FinalMatrix = _BPV * _ModelMatrix;
        if (material) {
            material->SetMatrix("_GlobalProjector", _FinalMatrix);
        }
        // The draws are made after this loop, when the material holds the
        // last receiver's matrix: each draw carries its own in a block.
        engine::MaterialPropertyBlock own;
        own.SetMatrix("_GlobalProjector", _FinalMatrix);
        engine::Graphics::DrawMesh(receiver->sharedMesh(), _ModelMatrix, material, layer, nullptr,
                                   &own);
    }
}

}  // namespace orv::render
