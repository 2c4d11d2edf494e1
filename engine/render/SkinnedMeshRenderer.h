#pragma once
// Draws a shared mesh deformed by bones. The mesh carries no bone weights
// yet, so it draws in its bind pose at the renderer's transform and
// BakeMesh copies that pose; bones, root bone and local bounds are kept
// for the skinning that comes with the skeletal runtime.

#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace orv::engine {

class SkinnedMeshRenderer final : public Renderer {
    ORV_TYPE(SkinnedMeshRenderer, Renderer)
public:
    Mesh* sharedMesh() const { return _mesh.Get(); }
    void SetSharedMesh(Mesh* mesh) { _mesh = mesh; }

    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;
    // Culling box in the object's space; the mesh's bounds when unset.
    std::optional<Bounds> localBounds;
    bool updateWhenOffscreen = false;

    // Replaces `mesh` with the current pose of the shared mesh (vertices,
    // normals, uvs, colours, triangles, bounds).
    void BakeMesh(Mesh& mesh) const;

    void AddDraws(const View& view, const Bounds& worldBounds, const Matrix4x4& localToWorld,
                  DrawList& list) override;

protected:
    std::optional<Bounds> LocalBounds() const override;
    const Material* DefaultDrawMaterial() const override;

private:
    Ref<Mesh> _mesh;
};

}  // namespace orv::engine
