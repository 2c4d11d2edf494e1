#pragma once
// The skeletal runtime's state objects as the scripts hold them. A track
// entry points into its skeleton data, so its handle keeps that data alive
// too: a script that keeps an entry past its component's end reads
// nothing freed.

#include <memory>

#include "scripting/bind/Registry.h"
#include "skeleton/AnimationState.h"
#include "skeleton/Skeleton.h"

namespace orv {

struct TrackEntryHandle {
    std::shared_ptr<skeleton::TrackEntry> entry;
    std::shared_ptr<const skeleton::SkeletonData> data;
};

// Null for no entry.
inline std::shared_ptr<TrackEntryHandle> HandleOf(std::shared_ptr<skeleton::TrackEntry> entry,
                                                  const skeleton::AnimationState& state) {
    if (!entry) {
        return nullptr;
    }
    return std::make_shared<TrackEntryHandle>(
        TrackEntryHandle{std::move(entry), state.DataPtr()->SkeletonDataPtr()});
}

}  // namespace orv

template <>
struct orv::bind::SharedClass<orv::skeleton::AnimationState> {
    static constexpr const char* Name = "AnimationState";
};
template <>
struct orv::bind::SharedClass<orv::TrackEntryHandle> {
    static constexpr const char* Name = "TrackEntry";
};
template <>
struct orv::bind::SharedClass<orv::skeleton::Skeleton> {
    static constexpr const char* Name = "Skeleton";
};
