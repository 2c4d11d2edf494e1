#include "skeleton/Animation.h"

#include <algorithm>
#include <cmath>

#include "skeleton/Skeleton.h"

namespace orv::skeleton {

namespace {

// The index of the last key at or before `time`; -1 before the first key.
[[gnu::always_inline]] inline int KeyAt(const std::vector<float>& times, float time) {
    const std::size_t count = times.size();
    // Most timelines have a handful of keys: a forward scan beats bisection.
    if (count <= 8) {
        std::size_t after = 0;
        while (after < count && times[after] <= time) {
            ++after;
        }
        return static_cast<int>(after) - 1;
    }
    const auto after = std::upper_bound(times.begin(), times.end(), time);
    return static_cast<int>(after - times.begin()) - 1;
}

float MixAngle(float current, float target, float alpha) {
    if (alpha >= 1.0f) {
        return target;
    }
    float delta = target - current;
    // The short way round, so a mix never spins through a full turn.
    delta -= 360.0f * std::floor((delta + 180.0f) / 360.0f);
    return current + delta * alpha;
}

float Mix(float current, float target, float alpha) {
    // Fully applied (the usual case), the current value is not read at all.
    return alpha >= 1.0f ? target : current + (target - current) * alpha;
}

// The W values of a timeline at `time`; false before its first key. Kept
// inline and of a fixed width: posing calls it for every timeline of every
// skeleton each frame, and an out-of-line call through a stack buffer costs
// more than the interpolation itself.
template <int W>
[[gnu::always_inline]] inline bool Sample(const CurveTimeline& timeline, float time, float* out) {
    const int key = KeyAt(timeline.times, time);
    if (key < 0) {
        return false;
    }
    const float* from = timeline.values.data() + static_cast<std::size_t>(key) * W;
    if (key + 1 >= static_cast<int>(timeline.times.size())) {
        for (int i = 0; i < W; ++i) {
            out[i] = from[i];
        }
        return true;
    }
    const float* to = from + W;
    const float start = timeline.times[key];
    const float span = timeline.times[key + 1] - start;
    const float percent = span > 0.0f ? (time - start) / span : 1.0f;
    const Curve& curve = timeline.curves[key];
    const float eased = curve.type == CurveType::Linear ? percent : curve.Apply(percent);
    for (int i = 0; i < W; ++i) {
        out[i] = from[i] + (to[i] - from[i]) * eased;
    }
    return true;
}

}  // namespace

int ValuesPerKey(TimelineType type) {
    switch (type) {
        case TimelineType::Rotate:
            return 1;
        case TimelineType::Color:
            return 4;
        case TimelineType::Translate:
        case TimelineType::Scale:
        case TimelineType::Shear:
            break;
    }
    return 2;
}

bool CurveTimeline::Evaluate(float time, float* out) const {
    switch (ValuesPerKey(type)) {
        case 1:
            return Sample<1>(*this, time, out);
        case 4:
            return Sample<4>(*this, time, out);
        default:
            return Sample<2>(*this, time, out);
    }
}

void Animation::Apply(Skeleton& skeleton, float time, float alpha) const {
    auto& bones = skeleton.Bones();
    auto& slots = skeleton.Slots();
    for (const auto& timeline : curves) {
        if (timeline.type == TimelineType::Color) {
            float value[4];
            if (!Sample<4>(timeline, time, value)) {
                continue;
            }
            auto& color = slots[timeline.target].color;
            color.r = Mix(color.r, value[0], alpha);
            color.g = Mix(color.g, value[1], alpha);
            color.b = Mix(color.b, value[2], alpha);
            color.a = Mix(color.a, value[3], alpha);
            continue;
        }
        Bone& bone = bones[timeline.target];
        const BoneData& setup = bone.Data();
        if (timeline.type == TimelineType::Rotate) {
            float angle;
            if (Sample<1>(timeline, time, &angle)) {
                bone.rotation = MixAngle(bone.rotation, setup.rotation + angle, alpha);
            }
            continue;
        }
        float value[2];
        if (!Sample<2>(timeline, time, value)) {
            continue;
        }
        switch (timeline.type) {
            case TimelineType::Translate:
                bone.x = Mix(bone.x, setup.x + value[0], alpha);
                bone.y = Mix(bone.y, setup.y + value[1], alpha);
                break;
            case TimelineType::Scale:
                bone.scaleX = Mix(bone.scaleX, setup.scaleX * value[0], alpha);
                bone.scaleY = Mix(bone.scaleY, setup.scaleY * value[1], alpha);
                break;
            case TimelineType::Shear:
                bone.shearX = Mix(bone.shearX, setup.shearX + value[0], alpha);
                bone.shearY = Mix(bone.shearY, setup.shearY + value[1], alpha);
                break;
            case TimelineType::Rotate:
            case TimelineType::Color:
                break;
        }
    }
    if (alpha < 0.5f) {
        return;
    }
    for (const auto& timeline : attachments) {
        const int key = KeyAt(timeline.times, time);
        if (key >= 0) {
            skeleton.SetAttachment(timeline.slot, timeline.names[key]);
        }
    }
    const int orderKey = KeyAt(drawOrder.times, time);
    if (orderKey >= 0) {
        auto& order = skeleton.DrawOrder();
        const auto& keyed = drawOrder.orders[orderKey];
        if (keyed.empty()) {
            for (std::size_t i = 0; i < order.size(); ++i) {
                order[i] = static_cast<int>(i);
            }
        } else {
            order = keyed;
        }
    }
}

float Animation::ComputeDuration() const {
    float latest = 0.0f;
    auto last = [&](const std::vector<float>& times) {
        if (!times.empty()) {
            latest = std::max(latest, times.back());
        }
    };
    for (const auto& timeline : curves) {
        last(timeline.times);
    }
    for (const auto& timeline : attachments) {
        last(timeline.times);
    }
    last(drawOrder.times);
    if (!events.empty()) {
        latest = std::max(latest, events.back().time);
    }
    return latest;
}

}  // namespace orv::skeleton
