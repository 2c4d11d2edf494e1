#pragma once
// What every reader does after it has built skeleton data: one check that
// every index, count and key list is consistent (so posing can index without
// checks), then the scale applied, texture coordinates derived and
// animations prepared.

#include <string>

#include "skeleton/SkeletonData.h"

namespace orv::skeleton {

class Atlas;

// False with the reason in `error` when anything refers out of range.
bool CheckSkeletonData(const SkeletonData& data, std::string& error);

// What a reader does with data that passed the check: multiplies every
// length and position (bones, attachments, translate keys) by `scale`, gives
// each attachment the atlas region named by its path (or its name) and
// derives its texture coordinates (attachments without a region keep
// coordinates across a whole texture), and prepares the animations for posing.
void FinishSkeletonData(SkeletonData& data, float scale, const Atlas* atlas);

}  // namespace orv::skeleton
