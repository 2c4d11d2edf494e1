/*
 * Skins the shared mesh on the CPU and hands the result to the draw list. Pose builds one matrix
 * per bone and lets SkinVertices move the vertices; BakeMesh wraps that into a whole mesh, which
 * AddDraws keeps in `_drawn`, while LocalBounds poses a throwaway copy for culling. Pose needs a
 * shared mesh, so both its callers ask Skinned first.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>

#include "engine/render/DrawList.h"
#include "engine/render/Skinning.h"
#include "engine/scene/Transform.h"

namespace orv::engine {

bool SkinnedMeshRenderer::Skinned() const {
    const Mesh* mesh = _mesh.Get();
    return mesh && !bones.empty() && !mesh->bindposes.empty() &&
           mesh->boneWeights.size() == mesh->vertices.size();
}

void SkinnedMeshRenderer::Pose(Mesh& pose) const {
    const Mesh& mesh = *_mesh.Get();
    const Transform* self = GetTransform();
    const Matrix4x4 toLocal = self ? self->WorldToLocalMatrix() : Matrix4x4::identity;
    // Bones and bind poses pair up by index, and a surplus on either side is left out: 5 bones
    // with 3 bind poses give a palette of 3.
    const std::size_t count = std::min(bones.size(), mesh.bindposes.size());
    std::vector<Matrix4x4> palette(count, Matrix4x4::identity);
    for (std::size_t i = 0; i < count; ++i) {
        // A missing bone leaves its vertices where the mesh has them.
        if (const Transform* bone = bones[i].Get()) {
            // Read right to left: mesh to bone space, to world, to this renderer's space. With a
            // bind pose shifting x by -2, an unrotated bone at world x 5 and the renderer at 1, a
            // vertex at 2 goes to 0, 5, then 4.
            palette[i] = toLocal * bone->LocalToWorldMatrix() * mesh.bindposes[i];
        }
    }
    SkinVertices(mesh, palette, pose.vertices, pose.normals);
}

void SkinnedMeshRenderer::RemapReferences(const CloneMap& map) {
    Renderer::RemapReferences(map);
    for (Ref<Transform>& bone : bones) {
        bone = map.Remap(bone);
    }
    rootBone = map.Remap(rootBone);
}

void SkinnedMeshRenderer::BakeMesh(Mesh& mesh) const {
    mesh.Clear();
    if (const Mesh* source = _mesh.Get()) {
        if (Skinned()) {
            Pose(mesh);
        } else {
            mesh.vertices = source->vertices;
            mesh.normals = source->normals;
        }
        mesh.uv = source->uv;
        mesh.uv2 = source->uv2;
        mesh.colors = source->colors;
        mesh.triangles = source->triangles;
        mesh.RecalculateBounds();
    }
}

std::optional<Bounds> SkinnedMeshRenderer::LocalBounds() const {
    if (localBounds) {
        return localBounds;
    }
    const Mesh* mesh = _mesh.Get();
    if (!mesh || mesh->vertices.empty()) {
        return std::nullopt;
    }
    Mesh copy;
    if (Skinned()) {
        Pose(copy);
    } else {
        copy.vertices = mesh->vertices;
    }
    copy.RecalculateBounds();
    return copy.bounds;
}

const Material* SkinnedMeshRenderer::DefaultDrawMaterial() const {
    return &FallbackMaterial();
}

void SkinnedMeshRenderer::AddDraws(const View& view, const Bounds& worldBounds,
                                   const Matrix4x4& localToWorld, DrawList& list) {
    DrawItem item;
    item.mesh = _mesh.Get();
    if (Skinned()) {
        // The item stores an address, so the pose is baked into a member that outlasts this call;
        // the next skinned draw overwrites it.
        BakeMesh(_drawn);
        item.mesh = &_drawn;
    }
    item.localToWorld = localToWorld;
    AddForEachMaterial(view, worldBounds, item, list);
}

}  // namespace orv::engine
