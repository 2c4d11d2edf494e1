#pragma once
// Linear blend skinning on the CPU: each vertex moved by the weighted sum of
// its bones' palette matrices. A palette matrix takes a bind-pose vertex to
// the output space (for a renderer: its world-to-local, times the bone's
// local-to-world, times the bone's bind pose). Weights that name a bone
// outside the palette are ignored; a vertex with no usable weight keeps its
// bind-pose place. Normals move by the same blend, renormalised.

#include <span>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/render/Mesh.h"

namespace orv::engine {

// Fills `vertices` (and `normals` when the mesh has one per vertex; else
// clears it) with the skinned pose of `mesh`. A mesh without one weight per
// vertex copies its vertices unchanged.
void SkinVertices(const Mesh& mesh, std::span<const Matrix4x4> palette,
                  std::vector<Vector3>& vertices, std::vector<Vector3>& normals);

}  // namespace orv::engine
