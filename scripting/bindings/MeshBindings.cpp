// Meshes for the scripts. A mesh made by a script lives until it is
// destroyed (Object.Destroy).

#include <memory>

#include "engine/assets/CreatedAssets.h"
#include "engine/render/Mesh.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

// Each factory here hands its new mesh to CreatedAssets::Keep and gives the script what Keep
// returns. The arrays and bounds are bound straight to the members of Mesh, so a write changes
// that one member: assigning vertices through this binding does not run RecalculateBounds or
// RecalculateNormals. A script that edits vertices or triangles calls them itself afterwards.
void BindMesh(bind::Registry& registry) {
    using engine::Mesh;
    // In New the make_shared result is a temporary, so without Keep the mesh would be freed as the
    // lambda returns and the script would hold a dead pointer. vertexCount is worked out from the
    // vertices array on each read, so it cannot drift from it: four vertices give 4.
    registry.Class<Mesh>("Mesh", "Vertices, texture coordinates, colours and triangles.")
        .Static(
            "New", [] { return engine::CreatedAssets::Keep(std::make_shared<Mesh>()); },
            "A new empty mesh.")
        .Static(
            "CreateQuad",
            [](float width, float height) {
                // Kept for the same reason as in New. Width and height go on as the script gave
                // them.
                return engine::CreatedAssets::Keep(Mesh::CreateQuad(width, height));
            },
            "A rectangle in the x/y plane centred on the origin.")
        .Static(
            "CreatePlane",
            [](float width, float depth) {
                return engine::CreatedAssets::Keep(Mesh::CreatePlane(width, depth));
            },
            "A rectangle on the ground plane centred on the origin.")
        .Property("vertices", &Mesh::vertices, "Vertex positions.")
        .Property("uv", &Mesh::uv, "Texture coordinates, one per vertex.")
        .Property("uv2", &Mesh::uv2,
                  "Lightmap coordinates, one per vertex (none: the lightmap is placed by uv).")
        .Property("colors", &Mesh::colors, "Vertex colours, one per vertex.")
        .Property("normals", &Mesh::normals, "Vertex normals, one per vertex.")
        .Property("triangles", &Mesh::triangles, "Vertex indices, three per triangle.")
        .Property("bounds", &Mesh::bounds, "The box around the vertices.")
        .ReadOnly(
            "vertexCount", [](const Mesh& m) { return static_cast<int>(m.vertices.size()); },
            "The number of vertices.")
        .Method("RecalculateBounds", &Mesh::RecalculateBounds, "Bounds from the vertices.")
        .Method("RecalculateNormals", &Mesh::RecalculateNormals, "Normals from the triangles.")
        .Method("Clear", &Mesh::Clear, "Removes every vertex and triangle.");
}

}  // namespace orv
