/*
 * Works out texture coordinates and world positions for region and mesh attachments. UpdateOffset
 * folds a region's size, scale, rotation and trimming into four local corners, so it must run
 * again after any of them changes; ComputeWorldVertices then only carries those corners through
 * the bone. Bone world transforms must be up to date before either kind's world vertices are
 * computed.
 */
#include "skeleton/Attachment.h"

#include <cmath>
#include <numbers>

#include "skeleton/Skeleton.h"

namespace orv::skeleton {

std::shared_ptr<RegionAttachment> RegionAttachment::Copy() const {
    return std::make_shared<RegionAttachment>(*this);
}

void RegionAttachment::SetUVs(float u, float v, float u2, float v2, bool rotate) {
    if (rotate) {
        // Stored turned clockwise: the image's bottom left sits at the page rectangle's top left.
        uvs = {u, v, u2, v, u2, v2, u, v2};
    } else {
        // Corners run bottom left, top left, top right, bottom right, the same order as in
        // UpdateOffset; v is the top edge.
        uvs = {u, v2, u, v, u2, v, u2, v2};
    }
}

void RegionAttachment::UpdateOffset() {
    float regionWidth = width;
    float regionHeight = height;
    float originalWidth = width;
    float originalHeight = height;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    if (region && region->originalWidth > 0 && region->originalHeight > 0) {
        regionWidth = static_cast<float>(region->width);
        regionHeight = static_cast<float>(region->height);
        originalWidth = static_cast<float>(region->originalWidth);
        originalHeight = static_cast<float>(region->originalHeight);
        offsetX = region->offsetX;
        offsetY = region->offsetY;
    }
    // Turns image pixels into attachment units. For a 70 pixel original trimmed to 64 with offset
    // 3, drawn at width 140 and scale 1, this is 2, left is -70 + 6 = -64 and right is 64.
    const float regionScaleX = originalWidth > 0.0f ? width / originalWidth * scaleX : 0.0f;
    const float regionScaleY = originalHeight > 0.0f ? height / originalHeight * scaleY : 0.0f;
    const float left = -width / 2.0f * scaleX + offsetX * regionScaleX;
    const float bottom = -height / 2.0f * scaleY + offsetY * regionScaleY;
    const float right = left + regionWidth * regionScaleX;
    const float top = bottom + regionHeight * regionScaleY;
    const float radians = rotation * std::numbers::pi_v<float> / 180.0f;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    auto corner = [&](int index, float localX, float localY) {
        // Rotates about the attachment's own origin, then moves by x and y; the other order would
        // swing the position round too.
        offset[index * 2] = localX * cosine - localY * sine + x;
        offset[index * 2 + 1] = localX * sine + localY * cosine + y;
    };
    corner(0, left, bottom);
    corner(1, left, top);
    corner(2, right, top);
    corner(3, right, bottom);
}

void RegionAttachment::ComputeWorldVertices(const Bone& bone, float* out) const {
    for (int i = 0; i < 4; ++i) {
        bone.LocalToWorld(offset[i * 2], offset[i * 2 + 1], out[i * 2], out[i * 2 + 1]);
    }
}

void MeshAttachment::UpdateUVs() {
    uvs.resize(regionUVs.size());
    const float width = regionU2 - regionU;
    const float height = regionV2 - regionV;
    for (std::size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
        const float across = regionUVs[i];
        const float down = regionUVs[i + 1];
        if (regionRotate) {
            // Stored turned clockwise, as in SetUVs: the image's top left (0, 0) lands at
            // regionU2, regionV.
            uvs[i] = regionU + (1.0f - down) * width;
            uvs[i + 1] = regionV + across * height;
        } else {
            uvs[i] = regionU + across * width;
            uvs[i + 1] = regionV + down * height;
        }
    }
}

void MeshAttachment::ComputeWorldVertices(const Skeleton& skeleton, const Slot& slot,
                                          float* out) const {
    const auto& allBones = skeleton.Bones();
    // Without weights, `vertices` holds plain x, y pairs in the space of the slot's bone.
    if (bones.empty()) {
        const Bone& bone = allBones[slot.BoneIndex()];
        for (int i = 0; i + 1 < worldVerticesLength; i += 2) {
            bone.LocalToWorld(vertices[i], vertices[i + 1], out[i], out[i + 1]);
        }
        return;
    }
    // Readers have checked that every influence count and bone index fits.
    std::size_t boneCursor = 0;
    // Per vertex, `bones` holds a count and then that many indices, and `vertices` an x, y, weight
    // triple for each index: 2, 0, 3 means two influences, bones 0 and 3, using six floats. So the
    // two cursors move separately.
    std::size_t valueCursor = 0;
    for (int i = 0; i + 1 < worldVerticesLength; i += 2) {
        const int influences = bones[boneCursor++];
        float worldX = 0.0f;
        float worldY = 0.0f;
        for (int k = 0; k < influences; ++k) {
            const Bone& bone = allBones[bones[boneCursor++]];
            const float localX = vertices[valueCursor];
            const float localY = vertices[valueCursor + 1];
            const float weight = vertices[valueCursor + 2];
            valueCursor += 3;
            // Weights are used as given; a vertex keeps its place only if they sum to 1.
            worldX += (bone.a * localX + bone.b * localY + bone.worldX) * weight;
            worldY += (bone.c * localX + bone.d * localY + bone.worldY) * weight;
        }
        out[i] = worldX;
        out[i + 1] = worldY;
    }
}

}  // namespace orv::skeleton
