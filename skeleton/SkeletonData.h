#pragma once
// The shared, immutable description of a skeleton: bones (parents before
// children), slots in setup draw order, skins, events and animations.
// Readers build it; skeletons pose copies of its setup values.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "skeleton/Animation.h"
#include "skeleton/Attachment.h"

namespace orv::skeleton {

struct BoneData {
    std::string name;
    int parent = -1;  // index of an earlier bone, -1 for a root
    float length = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float shearX = 0.0f;
    float shearY = 0.0f;
};

struct SlotData {
    std::string name;
    int bone = 0;
    engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string attachmentName;  // shown in the setup pose; empty for none
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

class Skin {
public:
    explicit Skin(std::string name) : _name(std::move(name)) {}
    const std::string& Name() const { return _name; }

    void SetAttachment(int slot, const std::string& name, std::shared_ptr<Attachment> attachment);
    std::shared_ptr<Attachment> GetAttachment(int slot, const std::string& name) const;
    // Every attachment by (slot, name), in that order.
    const std::map<std::pair<int, std::string>, std::shared_ptr<Attachment>>& Attachments() const {
        return _attachments;
    }

private:
    std::string _name;
    std::map<std::pair<int, std::string>, std::shared_ptr<Attachment>> _attachments;
};

class SkeletonData {
public:
    std::string name;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<Skin> skins;  // the first is the default skin
    std::vector<EventData> events;
    std::vector<Animation> animations;

    // Indices, or -1 when there is none of that name.
    int FindBoneIndex(std::string_view boneName) const;
    int FindSlotIndex(std::string_view slotName) const;
    int FindEventIndex(std::string_view eventName) const;

    const BoneData* FindBone(std::string_view boneName) const;
    const SlotData* FindSlot(std::string_view slotName) const;
    const EventData* FindEvent(std::string_view eventName) const;
    const Animation* FindAnimation(std::string_view animationName) const;
    const Skin* FindSkin(std::string_view skinName) const;
    const Skin* DefaultSkin() const { return skins.empty() ? nullptr : &skins.front(); }
};

}  // namespace orv::skeleton
