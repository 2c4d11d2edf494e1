#pragma once
// The JSON source form of skeletons (docs/skeleton-format.md), written by
// hand or by tools and packed into the binary form.

#include <memory>
#include <string>
#include <string_view>

#include "skeleton/SkeletonData.h"

namespace orv::skeleton {

class Atlas;

// The skeleton data of `text`, lengths multiplied by `scale`, attachments
// bound to `atlas` when given; null with the reason in `error`.
std::shared_ptr<SkeletonData> ReadSkeletonJson(std::string_view text, std::string& error,
                                               float scale = 1.0f, const Atlas* atlas = nullptr);

}  // namespace orv::skeleton
