#pragma once
// The skeleton's current look as one triangle list: per vertex a world
// position, texture coordinates and a colour, with one submesh per run of
// slots that share an atlas page. Buffers are reused from build to build,
// and a build rewrites only what moved: positions always, colours of the
// slots whose colour changed, and texture coordinates, indices and submeshes
// only when the drawn attachments or their order changed.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"

namespace orv::skeleton {

class Attachment;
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
    // Makes the next Build rewrite every buffer. Needed only after changing
    // the texture coordinates, triangles or region of an attachment that is
    // shown (swapping in another attachment is noticed by itself).
    void Invalidate() { _laidOut = false; }

    // Raised each time a Build rewrote uvs, indices and submeshes, and each
    // time it rewrote any colour: copies of the buffers need renewing then.
    std::uint64_t LayoutRevision() const { return _layoutRevision; }
    std::uint64_t ColorRevision() const { return _colorRevision; }

    std::vector<float> positions;  // x, y per vertex
    std::vector<float> uvs;        // u, v per vertex
    // Bytes, as the device draws them: a quarter of the memory of float
    // colours, which keeps a crowd's meshes in cache.
    std::vector<engine::Color32> colors;
    std::vector<std::uint32_t> indices;
    std::vector<SkeletonSubmesh> submeshes;

private:
    // One per drawn slot, in draw order: what the layout was built from and
    // the colour its vertices have.
    struct Part {
        const Attachment* attachment;
        std::uint32_t vertexCount;
        engine::Color32 color;
    };
    void Relayout(const Skeleton& skeleton);
    // Writes positions and changed colours over the current layout; false
    // (having stopped) where the skeleton no longer draws what it was laid out from.
    bool Refresh(const Skeleton& skeleton, bool fresh);

    std::vector<Part> _parts;
    // Holds the attachments the layout was built from, so an address seen
    // again is the same attachment and never a new one in reused memory.
    std::vector<std::shared_ptr<const Attachment>> _held;
    bool _laidOut = false;
    std::uint64_t _layoutRevision = 0;
    std::uint64_t _colorRevision = 0;
};

}  // namespace orv::skeleton
