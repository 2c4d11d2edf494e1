#pragma once
// The bundle form of a mesh (type "Mesh", source extension ".mesh"): a JSON
// object of flat number arrays.
//
//   {"vertices": [x, y, z, ...], "normals": [x, y, z, ...], "uv": [u, v, ...],
//    "uv2": [u, v, ...],   (lightmap coordinates)
//    "colors": [r, g, b, a, ...], "triangles": [i, j, k, ...],
//    "boneWeights": [i0, i1, i2, i3, w0, w1, w2, w3, ...],   (8 per vertex)
//    "bindposes": [16 numbers per bone, column by column]}
//
// Every array but "vertices" may be missing; present ones hold one entry
// per vertex (triangles: indices of existing vertices, three per triangle).
// A document that breaks any of this gives no mesh and one error.

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Mesh.h"

namespace orv::engine {

class MeshDocument {
public:
    static constexpr std::size_t kMaxVertices = std::size_t{1} << 20;
    static constexpr std::size_t kMaxIndices = std::size_t{3} << 21;
    static constexpr std::size_t kMaxBones = 1024;

    // Null with the reason in `error`. Thread-safe.
    static std::shared_ptr<Mesh> Decode(std::string_view json, std::string& error);
    static std::string Encode(const Mesh& mesh);
};

}  // namespace orv::engine
