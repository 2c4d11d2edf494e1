#include "skeleton/SkeletonMesh.h"

#include <algorithm>

#include "skeleton/Skeleton.h"

namespace orv::skeleton {

namespace {

constexpr std::uint32_t kQuadIndices[6] = {0, 1, 2, 2, 3, 0};

}  // namespace

void SkeletonMesh::Build(const Skeleton& skeleton) {
    const auto& slots = skeleton.Slots();
    const auto& bones = skeleton.Bones();
    // Sized once for the whole pose, then written in place.
    std::size_t vertexTotal = 0;
    std::size_t indexTotal = 0;
    for (const int slotIndex : skeleton.DrawOrder()) {
        const Attachment* attachment = slots[slotIndex].GetAttachment().get();
        if (!attachment) {
            continue;
        }
        if (attachment->Type() == AttachmentType::Region) {
            vertexTotal += 4;
            indexTotal += 6;
        } else {
            const auto& mesh = static_cast<const MeshAttachment&>(*attachment);
            vertexTotal += mesh.VertexCount();
            indexTotal += mesh.triangles.size();
        }
    }
    positions.resize(vertexTotal * 2);
    uvs.resize(vertexTotal * 2);
    colors.resize(vertexTotal);
    indices.resize(indexTotal);
    submeshes.clear();

    std::uint32_t vertex = 0;
    std::uint32_t index = 0;
    for (const int slotIndex : skeleton.DrawOrder()) {
        const Slot& slot = slots[slotIndex];
        const Attachment* attachment = slot.GetAttachment().get();
        if (!attachment) {
            continue;
        }
        const std::uint32_t base = vertex;
        float* position = positions.data() + std::size_t{base} * 2;
        float* uv = uvs.data() + std::size_t{base} * 2;
        if (attachment->Type() == AttachmentType::Region) {
            const auto& region = static_cast<const RegionAttachment&>(*attachment);
            region.ComputeWorldVertices(bones[slot.BoneIndex()], position);
            std::copy(region.uvs.begin(), region.uvs.end(), uv);
            for (const auto corner : kQuadIndices) {
                indices[index++] = base + corner;
            }
            vertex += 4;
        } else {
            const auto& mesh = static_cast<const MeshAttachment&>(*attachment);
            mesh.ComputeWorldVertices(skeleton, slot, position);
            std::copy(mesh.uvs.begin(), mesh.uvs.end(), uv);
            for (const auto corner : mesh.triangles) {
                indices[index++] = base + corner;
            }
            vertex += static_cast<std::uint32_t>(mesh.VertexCount());
        }
        const engine::Color color = skeleton.color * slot.color * attachment->color;
        std::fill(colors.begin() + base, colors.begin() + vertex, color);

        const AtlasPage* page = attachment->region ? attachment->region->page.get() : nullptr;
        if (submeshes.empty() || submeshes.back().page != page) {
            const std::uint32_t first =
                submeshes.empty() ? 0 : submeshes.back().firstIndex + submeshes.back().indexCount;
            submeshes.push_back({page, first, 0});
        }
        submeshes.back().indexCount = index - submeshes.back().firstIndex;
    }
}

}  // namespace orv::skeleton
