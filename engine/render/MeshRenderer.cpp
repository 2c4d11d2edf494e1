/*
 * Measures and queues the mesh of the filter on the same object, looking the filter up on each
 * call so that a swapped mesh takes effect at once.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/DrawList.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Transform.h"

namespace orv::engine {

const Mesh* MeshRenderer::DrawnMesh() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh() : nullptr;
}

std::optional<Bounds> MeshRenderer::LocalBounds() const {
    const Mesh* mesh = DrawnMesh();
    if (!mesh || mesh->vertices.empty()) {
        return std::nullopt;
    }
    // Default-valued bounds count as not yet computed. The mesh is const here, so a temporary copy
    // of its vertices is measured, on each call until the mesh has bounds of its own.
    if (mesh->bounds == Bounds()) {
        // Vertices set without RecalculateBounds.
        Mesh copy;
        copy.vertices = mesh->vertices;
        copy.RecalculateBounds();
        return copy.bounds;
    }
    return mesh->bounds;
}

const Material* MeshRenderer::DefaultDrawMaterial() const {
    return &FallbackMaterial();
}

void MeshRenderer::AddDraws(const View& view, const Bounds& worldBounds,
                            const Matrix4x4& localToWorld, DrawList& list) {
    DrawItem item;
    item.mesh = DrawnMesh();
    item.localToWorld = localToWorld;
    AddForEachMaterial(view, worldBounds, item, list);
}

}  // namespace orv::engine
