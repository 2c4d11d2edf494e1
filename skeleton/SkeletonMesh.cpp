#include "skeleton/SkeletonMesh.h"

#include "skeleton/Skeleton.h"

namespace orv::skeleton {

namespace {

constexpr std::uint32_t kQuadIndices[6] = {0, 1, 2, 2, 3, 0};

}  // namespace

void SkeletonMesh::Build(const Skeleton& skeleton) {
    positions.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    submeshes.clear();
    const auto& slots = skeleton.Slots();
    const auto& bones = skeleton.Bones();
    for (const int slotIndex : skeleton.DrawOrder()) {
        const Slot& slot = slots[slotIndex];
        const Attachment* attachment = slot.GetAttachment().get();
        if (!attachment) {
            continue;
        }
        const auto base = static_cast<std::uint32_t>(positions.size() / 2);
        int vertexCount = 0;
        if (attachment->Type() == AttachmentType::Region) {
            const auto& region = static_cast<const RegionAttachment&>(*attachment);
            float corners[8];
            region.ComputeWorldVertices(bones[slot.BoneIndex()], corners);
            positions.insert(positions.end(), corners, corners + 8);
            uvs.insert(uvs.end(), region.uvs.begin(), region.uvs.end());
            for (const auto index : kQuadIndices) {
                indices.push_back(base + index);
            }
            vertexCount = 4;
        } else {
            const auto& mesh = static_cast<const MeshAttachment&>(*attachment);
            _scratch.resize(mesh.worldVerticesLength);
            mesh.ComputeWorldVertices(skeleton, slot, _scratch.data());
            positions.insert(positions.end(), _scratch.begin(), _scratch.end());
            uvs.insert(uvs.end(), mesh.uvs.begin(), mesh.uvs.end());
            for (const auto index : mesh.triangles) {
                indices.push_back(base + index);
            }
            vertexCount = mesh.VertexCount();
        }
        const engine::Color color = skeleton.color * slot.color * attachment->color;
        colors.insert(colors.end(), vertexCount, color);

        const AtlasPage* page = attachment->region ? attachment->region->page.get() : nullptr;
        const auto added = static_cast<std::uint32_t>(indices.size());
        if (submeshes.empty() || submeshes.back().page != page) {
            const std::uint32_t first =
                submeshes.empty() ? 0 : submeshes.back().firstIndex + submeshes.back().indexCount;
            submeshes.push_back({page, first, 0});
        }
        submeshes.back().indexCount = added - submeshes.back().firstIndex;
    }
}

}  // namespace orv::skeleton
