/*
 * Maps the elapsed fraction of a keyframe segment to the fraction of its value change; for Bézier
 * curves it searches for the parameter whose x equals that time and returns the y there.
 */
#include "skeleton/Curve.h"

#include <algorithm>

namespace orv::skeleton {

namespace {

float CubicAt(float p1, float p2, float t) {
    const float u = 1.0f - t;
    return 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t;
}

}  // namespace

Curve Curve::Bezier(float cx1, float cy1, float cx2, float cy2) {
    return {CurveType::Bezier, std::clamp(cx1, 0.0f, 1.0f), cy1, std::clamp(cx2, 0.0f, 1.0f), cy2};
}

float Curve::Apply(float percent) const {
    percent = std::clamp(percent, 0.0f, 1.0f);
    switch (type) {
        case CurveType::Stepped:
            return percent >= 1.0f ? 1.0f : 0.0f;
        case CurveType::Bezier: {
            // x(t) is monotone for control x in [0, 1]: bisection finds t.
            float low = 0.0f;
            float high = 1.0f;
            float t = percent;
            // The first pass splits at percent and the other 23 halve the bracket, leaving it at
            // most 2^-23 wide, about 1.2e-7, close to float precision near 1.
            for (int i = 0; i < 24; ++i) {
                const float x = CubicAt(cx1, cx2, t);
                if (x < percent) {
                    low = t;
                } else {
                    high = t;
                }
                t = 0.5f * (low + high);
            }
            return CubicAt(cy1, cy2, t);
        }
        case CurveType::Linear:
            break;
    }
    return percent;
}

}  // namespace orv::skeleton
