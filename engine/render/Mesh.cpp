/*
 * Derives bounds and normals from the vertex and triangle arrays, and builds two ready-made
 * rectangles. The arrays are public and nothing here tracks edits, so the Recalculate methods must
 * be called again after a change.
 */
#include "engine/render/Mesh.h"

#include <cstddef>

namespace orv::engine {

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    // Starting from a real vertex keeps the origin from stretching the box.
    Vector3 low = vertices.front();
    Vector3 high = vertices.front();
    for (const Vector3& v : vertices) {
        low = Vector3::Min(low, v);
        high = Vector3::Max(high, v);
    }
    bounds.SetMinMax(low, high);
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3());
    // One or two indices left over at the end are ignored.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const auto a = static_cast<std::size_t>(triangles[i]);
        const auto b = static_cast<std::size_t>(triangles[i + 1]);
        const auto c = static_cast<std::size_t>(triangles[i + 2]);
        // The casts turn a negative index into a huge one, so this single test catches both ends.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) {
            continue;
        }
        // The cross product's length is twice the triangle's area, so larger faces pull the shared
        // normals harder.
        Vector3 face = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vector3& n : normals) {
        n = n.normalized();
    }
}

void Mesh::Clear() {
    vertices.clear();
    uv.clear();
    uv2.clear();
    colors.clear();
    normals.clear();
    triangles.clear();
    boneWeights.clear();
    bindposes.clear();
    bounds = {};
}

std::shared_ptr<Mesh> Mesh::CreateQuad(float width, float height, float pivotX, float pivotY) {
    auto mesh = std::make_shared<Mesh>();
    // For width 2, pivotX 0.5 spans -1 to 1 and pivotX 0 spans 0 to 2.
    const float x0 = -pivotX * width;
    const float y0 = -pivotY * height;
    mesh->vertices = {
        {x0, y0, 0}, {x0 + width, y0, 0}, {x0 + width, y0 + height, 0}, {x0, y0 + height, 0}};
    mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->normals.assign(4, Vector3(0, 0, -1));
    // Clockwise seen from -z, the left-handed front face.
    mesh->triangles = {0, 2, 1, 0, 3, 2};
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::CreatePlane(float width, float depth) {
    auto mesh = std::make_shared<Mesh>();
    const float x = width * 0.5f;
    const float z = depth * 0.5f;
    mesh->vertices = {{-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z}};
    mesh->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    mesh->normals.assign(4, Vector3(0, 1, 0));
    // This winding gives a cross product along +y, so RecalculateNormals would agree with the
    // normals set above.
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace orv::engine
