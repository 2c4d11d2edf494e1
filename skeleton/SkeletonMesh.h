#pragma once
// The skeleton's current look as one triangle list: per vertex a world
// position, texture coordinates and a colour, with one submesh per run of
// slots that share an atlas page. Buffers are reused from build to build.

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"

namespace orv::skeleton {

class Skeleton;
struct AtlasPage;

struct SkeletonSubmesh {
    const AtlasPage* page = nullptr;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

class SkeletonMesh {
public:
    // Rebuilds from `skeleton`'s slots in draw order; its world transforms must be current.
    void Build(const Skeleton& skeleton);

    std::vector<float> positions;  // x, y per vertex
    std::vector<float> uvs;        // u, v per vertex
    std::vector<engine::Color> colors;
    std::vector<std::uint32_t> indices;
    std::vector<SkeletonSubmesh> submeshes;
};

}  // namespace orv::skeleton
