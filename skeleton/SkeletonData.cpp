/*
 * Implements name lookups over the skeleton's lists and the attachment table of a skin. The index
 * and pointer lookups share one linear search, so they agree on the first match when names repeat.
 */
#include "skeleton/SkeletonData.h"

namespace orv::skeleton {

namespace {

template <class Items>
int IndexByName(const Items& items, std::string_view name) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The pointer leads into the caller's vector, so it lasts only until that vector reallocates or is
// destroyed.
template <class Items>
auto* FindByName(const Items& items, std::string_view name) {
    const int index = IndexByName(items, name);
    return index < 0 ? nullptr : &items[index];
}

}  // namespace

// An attachment already stored under the same slot and name is replaced.
void Skin::SetAttachment(int slot, const std::string& name,
                         std::shared_ptr<Attachment> attachment) {
    _attachments[{slot, name}] = std::move(attachment);
}

std::shared_ptr<Attachment> Skin::GetAttachment(int slot, const std::string& name) const {
    // Uses find because indexing the map would insert a missing key, which a const method cannot
    // do.
    const auto found = _attachments.find({slot, name});
    return found == _attachments.end() ? nullptr : found->second;
}

int SkeletonData::FindBoneIndex(std::string_view boneName) const {
    return IndexByName(bones, boneName);
}

int SkeletonData::FindSlotIndex(std::string_view slotName) const {
    return IndexByName(slots, slotName);
}

int SkeletonData::FindEventIndex(std::string_view eventName) const {
    return IndexByName(events, eventName);
}

const BoneData* SkeletonData::FindBone(std::string_view boneName) const {
    return FindByName(bones, boneName);
}

const SlotData* SkeletonData::FindSlot(std::string_view slotName) const {
    return FindByName(slots, slotName);
}

const EventData* SkeletonData::FindEvent(std::string_view eventName) const {
    return FindByName(events, eventName);
}

const Animation* SkeletonData::FindAnimation(std::string_view animationName) const {
    return FindByName(animations, animationName);
}

// Has its own loop because a skin exposes its name through a method, not the field the shared
// search reads.
const Skin* SkeletonData::FindSkin(std::string_view skinName) const {
    for (const auto& skin : skins) {
        if (skin.Name() == skinName) {
            return &skin;
        }
    }
    return nullptr;
}

}  // namespace orv::skeleton
