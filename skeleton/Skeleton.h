#pragma once
// A posed instance of skeleton data: bones with local values and the world
// transforms composed from them, slots with their current attachment and
// colour, and the draw order.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "skeleton/SkeletonData.h"

namespace orv::skeleton {

class Bone {
    // First, so that with the thirteen floats below a bone fills one 64-byte cache line.
    const BoneData* _data;
    int _parent;

public:
    explicit Bone(const BoneData& data) : _data(&data), _parent(data.parent) { SetToSetupPose(); }
    const BoneData& Data() const { return *_data; }
    // Kept beside the pose: composing world transforms reads it for every bone.
    int Parent() const { return _parent; }
    void SetToSetupPose();

    // Local values.
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float shearX = 0.0f;
    float shearY = 0.0f;

    // World transform: world = (a b; c d) * local + (worldX, worldY).
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float worldX = 0.0f;
    float worldY = 0.0f;

    float WorldRotationX() const;  // degrees
    float WorldScaleX() const;
    float WorldScaleY() const;
    // A point in the bone's space to world space.
    void LocalToWorld(float localX, float localY, float& outX, float& outY) const {
        outX = a * localX + b * localY + worldX;
        outY = c * localX + d * localY + worldY;
    }
};

class Slot {
public:
    Slot(const SlotData& data, int index) : _data(&data), _index(index) {}
    const SlotData& Data() const { return *_data; }
    int Index() const { return _index; }
    int BoneIndex() const { return _data->bone; }

    const std::shared_ptr<Attachment>& GetAttachment() const { return _attachment; }
    void SetAttachment(std::shared_ptr<Attachment> attachment) {
        _attachment = std::move(attachment);
    }

    engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};

private:
    const SlotData* _data;
    int _index;
    std::shared_ptr<Attachment> _attachment;
};

class Skeleton {
public:
    // Keeps `data` alive for as long as the skeleton lives.
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *_data; }
    const std::shared_ptr<const SkeletonData>& DataPtr() const { return _data; }

    std::vector<Bone>& Bones() { return _bones; }
    const std::vector<Bone>& Bones() const { return _bones; }
    std::vector<Slot>& Slots() { return _slots; }
    const std::vector<Slot>& Slots() const { return _slots; }
    // Slot indices, first drawn first.
    std::vector<int>& DrawOrder() { return _drawOrder; }
    const std::vector<int>& DrawOrder() const { return _drawOrder; }

    Bone* FindBone(std::string_view name);
    Slot* FindSlot(std::string_view name);

    // The skin consulted before the default skin; none by default.
    void SetSkin(const Skin* skin) { _skin = skin; }
    // The attachment `name` for slot `slot` in the skin, then the default skin.
    std::shared_ptr<Attachment> GetAttachment(int slot, const std::string& name) const;
    // Shows attachment `name` (empty: none) in slot `slot`.
    void SetAttachment(int slot, const std::string& name);

    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    // Composes every bone's world transform down the hierarchy.
    void UpdateWorldTransform();

    engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float x = 0.0f;
    float y = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;

    // True the first time it is asked about `animation`: an animation that
    // does not fit this skeleton is reported once, not every frame.
    bool NoteMismatch(const Animation& animation);

private:
    std::shared_ptr<const SkeletonData> _data;
    std::vector<Bone> _bones;
    std::vector<Slot> _slots;
    std::vector<int> _drawOrder;
    const Skin* _skin = nullptr;
    std::vector<const Animation*> _mismatched;
};

}  // namespace orv::skeleton
