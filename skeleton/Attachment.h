#pragma once
// What a slot shows: a textured quad (region) or a textured, optionally
// bone-weighted mesh. Attachments are shared between the skins that own them
// and the slots that show them.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "skeleton/Atlas.h"

namespace orv::skeleton {

class Bone;
class Skeleton;
class Slot;

enum class AttachmentType : std::uint8_t { Region = 0, Mesh = 1 };

class Attachment {
public:
    virtual ~Attachment() = default;
    // A plain field, not a virtual call: mesh builds ask it for every slot each frame.
    AttachmentType Type() const { return _type; }

    std::string name;
    std::string path;
    engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // The atlas region that textures it; none draws nothing.
    std::shared_ptr<AtlasRegion> region;

protected:
    Attachment(AttachmentType type, std::string name) : name(std::move(name)), _type(type) {}

private:
    AttachmentType _type;
};

class RegionAttachment final : public Attachment {
public:
    explicit RegionAttachment(std::string name)
        : Attachment(AttachmentType::Region, std::move(name)) {}

    // A copy with the same placement, size, colour and region.
    std::shared_ptr<RegionAttachment> Copy() const;

    // Texture coordinates of the four corners (bottom left, top left, top
    // right, bottom right); v is the top edge, v2 the bottom edge.
    void SetUVs(float u, float v, float u2, float v2, bool rotate);
    // Recomputes the corners' offsets from size, scale, rotation and region.
    void UpdateOffset();
    // The four corners in world space (x, y pairs) through `bone`.
    void ComputeWorldVertices(const Bone& bone, float* out) const;

    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float width = 0.0f;
    float height = 0.0f;
    std::array<float, 8> uvs{};
    std::array<float, 8> offset{};
};

class MeshAttachment final : public Attachment {
public:
    explicit MeshAttachment(std::string name) : Attachment(AttachmentType::Mesh, std::move(name)) {}

    // Maps the region UVs into the page from regionU..regionV2 and regionRotate.
    void UpdateUVs();
    // The vertices in world space (x, y pairs), worldVerticesLength floats.
    void ComputeWorldVertices(const Skeleton& skeleton, const Slot& slot, float* out) const;
    int VertexCount() const { return worldVerticesLength / 2; }

    // Empty: vertices are x, y pairs in the slot bone's space. Otherwise per
    // vertex: the influence count n, then n bone indices; vertices then holds
    // x, y, weight for each influence in the same order.
    std::vector<int> bones;
    std::vector<float> vertices;
    int worldVerticesLength = 0;
    // Per vertex u, v across the region (0, 0 its top left, 1, 1 its bottom right).
    std::vector<float> regionUVs;
    std::vector<float> uvs;
    std::vector<std::uint16_t> triangles;
    std::vector<std::uint16_t> edges;
    int hullLength = 0;
    float width = 0.0f;
    float height = 0.0f;
    float regionU = 0.0f;
    float regionV = 1.0f;
    float regionU2 = 1.0f;
    float regionV2 = 0.0f;
    bool regionRotate = false;
    float regionWidth = 0.0f;
    float regionHeight = 0.0f;
};

}  // namespace orv::skeleton
