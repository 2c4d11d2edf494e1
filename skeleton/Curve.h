#pragma once
// How a keyframe segment eases from one key to the next.

#include <cstdint>

namespace orv::skeleton {

enum class CurveType : std::uint8_t { Linear = 0, Stepped = 1, Bezier = 2 };

// A segment's curve. For Bézier the two control points are given in the
// segment's unit square: x across time, y across value, the ends at (0, 0)
// and (1, 1). Control x values are kept in [0, 1] so time stays monotone.
struct Curve {
    CurveType type = CurveType::Linear;
    float cx1 = 0.0f;
    float cy1 = 0.0f;
    float cx2 = 1.0f;
    float cy2 = 1.0f;

    static Curve Bezier(float cx1, float cy1, float cx2, float cy2);

    // The eased fraction of the value at `percent` (0..1) of the segment's time.
    float Apply(float percent) const;
};

}  // namespace orv::skeleton
