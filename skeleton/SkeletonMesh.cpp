/*
 * Turns a posed skeleton into vertex and index buffers, redoing as little as it can. Build first
 * tries Refresh, which writes positions and changed colours over the existing layout and gives up
 * when the drawn attachments no longer match it. In that case Relayout resizes the buffers and
 * writes texture coordinates, indices and submeshes, and a second Refresh fills in the rest. The
 * list of parts links the two: Relayout records one per drawn slot, and Refresh compares the slots
 * with them in the same order.
 */
#include "skeleton/SkeletonMesh.h"

#include <algorithm>

#include "skeleton/Skeleton.h"

namespace orv::skeleton {

namespace {

// Two triangles that share the diagonal from corner 0 to corner 2. For a quad whose first vertex
// is 4, Relayout writes 4, 5, 6, 6, 7, 4.
constexpr std::uint32_t kQuadIndices[6] = {0, 1, 2, 2, 3, 0};

// Whatever is not a region is cast to a mesh, so a further attachment type needs its own branch
// here, in WritePositions and in Relayout.
std::uint32_t VertexCountOf(const Attachment& attachment) {
    if (attachment.Type() == AttachmentType::Region) {
        return 4;
    }
    return static_cast<std::uint32_t>(static_cast<const MeshAttachment&>(attachment).VertexCount());
}

// Writes two floats per vertex, so `out` needs room for twice VertexCountOf.
void WritePositions(const Skeleton& skeleton, const Slot& slot, const Attachment& attachment,
                    float* out) {
    if (attachment.Type() == AttachmentType::Mesh) {
        static_cast<const MeshAttachment&>(attachment).ComputeWorldVertices(skeleton, slot, out);
        return;
    }
    const auto& offset = static_cast<const RegionAttachment&>(attachment).offset;
    const Bone& bone = skeleton.Bones()[slot.BoneIndex()];
    const float a = bone.a, b = bone.b, c = bone.c, d = bone.d;
    const float x = bone.worldX, y = bone.worldY;
    // Each corner goes through the bone's 2x2 matrix and is then moved by its world position. With
    // a = d = 0, b = -1, c = 1 and the bone at (10, 5), the corner (2, 1) lands at (9, 7).
    for (int i = 0; i < 8; i += 2) {
        out[i] = a * offset[i] + b * offset[i + 1] + x;
        out[i + 1] = c * offset[i] + d * offset[i + 1] + y;
    }
}

// Asks for every cache line of [begin, begin + bytes) at once, so that the
// misses of a skeleton that fell out of cache overlap instead of queueing.
void Prefetch(const void* begin, std::size_t bytes, bool forWriting) {
    const char* at = static_cast<const char*>(begin);
    // Steps by 64 bytes, so 130 bytes take three hints, at 0, 64 and 128. An empty buffer takes
    // none, so its pointer is not used.
    for (std::size_t offset = 0; offset < bytes; offset += 64) {
        if (forWriting) {
            __builtin_prefetch(at + offset, 1);
        } else {
            __builtin_prefetch(at + offset, 0);
        }
    }
}

}  // namespace

// Works in two passes: the first records the parts and adds up the sizes, the second fills buffers
// that no longer move. Positions and colours are only sized here, so a fresh Refresh must follow.
void SkeletonMesh::Relayout(const Skeleton& skeleton) {
    const auto& slots = skeleton.Slots();
    _parts.clear();
    _held.clear();
    std::size_t vertexTotal = 0;
    std::size_t indexTotal = 0;
    for (const int slotIndex : skeleton.DrawOrder()) {
        const auto& attachment = slots[slotIndex].GetAttachment();
        if (!attachment) {
            continue;
        }
        const std::uint32_t vertexCount = VertexCountOf(*attachment);
        _parts.push_back({attachment.get(), vertexCount, {}});
        _held.push_back(attachment);
        vertexTotal += vertexCount;
        indexTotal += attachment->Type() == AttachmentType::Region
                          ? 6
                          : static_cast<const MeshAttachment&>(*attachment).triangles.size();
    }
    positions.resize(vertexTotal * 2);
    uvs.resize(vertexTotal * 2);
    colors.resize(vertexTotal);
    indices.resize(indexTotal);
    submeshes.clear();

    std::uint32_t vertex = 0;
    std::uint32_t index = 0;
    for (const Part& part : _parts) {
        const Attachment& attachment = *part.attachment;
        float* uv = uvs.data() + std::size_t{vertex} * 2;
        if (attachment.Type() == AttachmentType::Region) {
            const auto& corners = static_cast<const RegionAttachment&>(attachment).uvs;
            std::copy(corners.begin(), corners.end(), uv);
            for (const auto corner : kQuadIndices) {
                indices[index++] = vertex + corner;
            }
        } else {
            const auto& mesh = static_cast<const MeshAttachment&>(attachment);
            // Never past this part's vertices, whatever was done to the attachment.
            const std::size_t uvCount =
                std::min<std::size_t>(mesh.uvs.size(), part.vertexCount * 2);
            // copy_n returns the place where it stopped, so the fill covers just the remainder: a
            // part of 4 vertices with only 6 floats of UVs gets those 6 and two zeros.
            std::fill(std::copy_n(mesh.uvs.begin(), uvCount, uv), uv + part.vertexCount * 2, 0.0f);
            for (const auto corner : mesh.triangles) {
                indices[index++] = vertex + corner;
            }
        }
        vertex += part.vertexCount;

        const AtlasPage* page = attachment.region ? attachment.region->page.get() : nullptr;
        // Only neighbours are merged, since joining distant parts would change the draw order:
        // pages A, A, B, A make three submeshes. Parts without a region have a null page and form
        // runs in the same way.
        if (submeshes.empty() || submeshes.back().page != page) {
            const std::uint32_t first =
                submeshes.empty() ? 0 : submeshes.back().firstIndex + submeshes.back().indexCount;
            submeshes.push_back({page, first, 0});
        }
        // Stretches the current run up to the last index written. Two quads on one page and a
        // third on another give (first 0, count 12) and (first 12, count 6).
        submeshes.back().indexCount = index - submeshes.back().firstIndex;
    }
    _laidOut = true;
    ++_layoutRevision;
}

bool SkeletonMesh::Refresh(const Skeleton& skeleton, bool fresh) {
    const auto& slots = skeleton.Slots();
    const std::size_t partCount = _parts.size();
    std::size_t partIndex = 0;
    std::uint32_t vertex = 0;
    bool recoloured = fresh;
    for (const int slotIndex : skeleton.DrawOrder()) {
        const Slot& slot = slots[slotIndex];
        const Attachment* attachment = slot.GetAttachment().get();
        if (!attachment) {
            continue;
        }
        // The vertex count is checked too: it bounds what the part may write.
        const std::uint32_t count = VertexCountOf(*attachment);
        // The end of the list is tested first, as the other two comparisons read the part at that
        // position.
        if (partIndex == partCount || _parts[partIndex].attachment != attachment ||
            _parts[partIndex].vertexCount != count) {
            return false;
        }
        Part& part = _parts[partIndex++];
        WritePositions(skeleton, slot, *attachment, positions.data() + std::size_t{vertex} * 2);
        // Compared as bytes, so a change too small to alter any byte does not count as a new
        // colour.
        const engine::Color32 color(skeleton.color * slot.color * attachment->color);
        // After a Relayout the parts hold no real colour yet, so `fresh` forces the write whatever
        // the comparison says.
        if (fresh || part.color != color) {
            std::fill_n(colors.begin() + vertex, count, color);
            part.color = color;
            recoloured = true;
        }
        vertex += count;
    }
    if (recoloured) {
        ++_colorRevision;
    }
    // Catches a skeleton that now draws fewer slots: with three parts and the last slot emptied,
    // every comparison passes but partIndex ends at 2.
    return partIndex == partCount;
}

void SkeletonMesh::Build(const Skeleton& skeleton) {
    const auto& slots = skeleton.Slots();
    const auto& bones = skeleton.Bones();
    Prefetch(slots.data(), slots.size() * sizeof(Slot), false);
    Prefetch(_parts.data(), _parts.size() * sizeof(Part), false);
    Prefetch(bones.data(), bones.size() * sizeof(Bone), false);
    Prefetch(positions.data(), positions.size() * sizeof(float), true);
    if (_laidOut && Refresh(skeleton, false)) {
        return;
    }
    Relayout(skeleton);
    // The result can be ignored, because the parts were just made from this same skeleton.
    Refresh(skeleton, true);
}

}  // namespace orv::skeleton
