#pragma once
// The binary ".skel" form that `orv pack` writes from the JSON source form
// (layout in docs/skeleton-format.md). The reader checks every count, index
// and length against the bytes before it allocates: a damaged or hostile
// file gives one error and no skeleton.

#include <memory>
#include <string>
#include <string_view>

#include "engine/Bytes.h"
#include "skeleton/SkeletonData.h"

namespace orv::skeleton {

class Atlas;

inline constexpr char kSkeletonMagic[4] = {'O', 'R', 'V', 'S'};
inline constexpr std::uint32_t kSkeletonFormatVersion = 1;

// The binary form of `data` (as read, before any scale).
engine::Bytes WriteSkeletonBinary(const SkeletonData& data);

// The skeleton data in `bytes`, lengths multiplied by `scale`, attachments
// bound to `atlas` when given; null with the reason in `error`.
std::shared_ptr<SkeletonData> ReadSkeletonBinary(std::string_view bytes, std::string& error,
                                                 float scale = 1.0f, const Atlas* atlas = nullptr);

}  // namespace orv::skeleton
