#pragma once
// What every reader does after it has built skeleton data: one check that
// every index, count and key list is consistent (so posing can index without
// checks), the scale applied, and texture coordinates derived.

#include <string>

#include "skeleton/SkeletonData.h"

namespace orv::skeleton {

class Atlas;

// False with the reason in `error` when anything refers out of range.
bool CheckSkeletonData(const SkeletonData& data, std::string& error);

// Multiplies every length and position (bones, attachments, translate keys) by `scale`.
void ScaleSkeletonData(SkeletonData& data, float scale);

// Gives each attachment the atlas region named by its path (or its name)
// and derives its texture coordinates; attachments without a region keep
// coordinates across a whole texture.
void BindAtlas(SkeletonData& data, const Atlas* atlas);

}  // namespace orv::skeleton
