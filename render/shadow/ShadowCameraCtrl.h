#pragma once
// Projected shadows without shadow maps: the orthographic camera on this
// object renders the casters flat into a 1024 x 1024 texture, and every
// receiver mesh is drawn once more with a material that multiplies the
// shadow colour where that texture, seen from the receiver through the
// projector ("_GlobalProjector"), holds a caster. The camera is enabled
// exactly while a caster is registered. Main thread only.

#include <memory>
#include <vector>

#include "engine/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/scene/Behaviour.h"

namespace orv::engine {
class Camera;
class Material;
class MeshFilter;
class RenderTexture;
}  // namespace orv::engine

namespace orv::render {

class ShadowCameraCtrl final : public engine::Behaviour {
    ORV_TYPE(ShadowCameraCtrl, engine::Behaviour)
public:
    static constexpr int kTextureSize = 1024;

    ShadowCameraCtrl() = default;
    // A copy keeps the authored colours; it makes its own texture,
    // material and lists when it wakes.
    ShadowCameraCtrl(const ShadowCameraCtrl& other);

    engine::RenderTexture* _Tex() const { return _tex.get(); }
    engine::Material* _ProjectorMaterialShadow() const { return _material.get(); }
    // Published as the global "_ShadowColor" with each byte as a float
    // (0..255, not scaled to 0..1).
    engine::Color32 _shadowColor{0, 0, 0, 128};
    engine::Color32 _editorShaderColor{0, 0, 0, 128};
    engine::Matrix4x4 _ProjectorMatrix = engine::Matrix4x4::zero;
    engine::Matrix4x4 _BiasMatrix = engine::Matrix4x4::identity;
    engine::Matrix4x4 _ViewMatrix = engine::Matrix4x4::identity;
    engine::Matrix4x4 _BPV = engine::Matrix4x4::identity;
    engine::Matrix4x4 _ModelMatrix = engine::Matrix4x4::identity;
    engine::Matrix4x4 _FinalMatrix = engine::Matrix4x4::identity;
    engine::MaterialPropertyBlock _MBP;
    engine::Camera* _ProjectorCamera() const { return _camera.Get(); }
    const std::vector<engine::Ref<engine::MeshFilter>>& _ShadowProjectors() const {
        return _casters;
    }
    const std::vector<engine::Ref<engine::MeshFilter>>& _ShadowReceivers() const {
        return _receivers;
    }

    // Registers every object tagged "ShadowProjector" as a caster and every
    // one tagged "ShadowReciver" as a receiver (objects without a mesh
    // filter are skipped).
    void RefreshMeshRender();
    void AddProjector(engine::MeshFilter* filter);
    void AddReceiver(engine::MeshFilter* filter);
    void RemoveProjector(engine::MeshFilter* filter);
    void RemoveReceiver(engine::MeshFilter* filter);
    void CreateProjectorEyeTexture();
    // Computes the projector matrices from `camera` and queues the
    // receivers with `material` (nothing without casters or receivers).
    void RenderProjectors(engine::Camera* camera,
                          const std::vector<engine::Ref<engine::MeshFilter>>& casters,
                          engine::Material* material);
    void Render(engine::Material* material);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    std::shared_ptr<engine::RenderTexture> _tex;
    std::shared_ptr<engine::Material> _material;
    engine::Ref<engine::Camera> _camera;
    std::vector<engine::Ref<engine::MeshFilter>> _casters;
    std::vector<engine::Ref<engine::MeshFilter>> _receivers;
};

}  // namespace orv::render
