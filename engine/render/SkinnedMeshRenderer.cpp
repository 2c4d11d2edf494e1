#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/render/DrawList.h"
#include "engine/scene/Transform.h"

namespace orv::engine {

void SkinnedMeshRenderer::BakeMesh(Mesh& mesh) const {
    mesh.Clear();
    if (const Mesh* source = _mesh.Get()) {
        mesh.vertices = source->vertices;
        mesh.uv = source->uv;
        mesh.colors = source->colors;
        mesh.normals = source->normals;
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
    copy.vertices = mesh->vertices;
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
    item.localToWorld = localToWorld;
    AddForEachMaterial(view, worldBounds, item, list);
}

}  // namespace orv::engine
