#pragma once
// Draws a shared mesh deformed by bones, skinned on the CPU: bone i of
// `bones` moves the vertices weighted to index i through the mesh's bind
// pose i. A mesh without weights (or a renderer without bones) draws as it
// is. BakeMesh gives the same pose in the renderer's local space.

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
    // A copied model moves with its own bones, not the original's.
    void RemapReferences(const CloneMap& map) override;
    std::optional<Bounds> LocalBounds() const override;
    const Material* DefaultDrawMaterial() const override;

private:
    bool Skinned() const;
    // The current pose of the shared mesh into `pose` (vertices, normals).
    void Pose(Mesh& pose) const;

    Ref<Mesh> _mesh;
    // What the last draw drew.
    Mesh _drawn;
};

}  // namespace orv::engine
