#include "skeleton/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/Console.h"
#include "engine/Format.h"
#include "skeleton/Skeleton.h"

namespace orv::skeleton {

namespace {

// The index of the last key at or before `time`; -1 before the first key.
[[gnu::always_inline]] inline int KeyAt(const float* times, std::size_t count, float time) {
    // Most timelines have a handful of keys: a forward scan beats bisection.
    if (count <= 8) {
        std::size_t after = 0;
        while (after < count && times[after] <= time) {
            ++after;
        }
        return static_cast<int>(after) - 1;
    }
    return static_cast<int>(std::upper_bound(times, times + count, time) - times) - 1;
}

[[gnu::always_inline]] inline int KeyAt(const std::vector<float>& times, float time) {
    return KeyAt(times.data(), times.size(), time);
}

float MixAngle(float current, float target, float alpha) {
    float delta = target - current;
    // The short way round, so a mix never spins through a full turn.
    delta -= 360.0f * std::floor((delta + 180.0f) / 360.0f);
    return current + delta * alpha;
}

// Fully applied (the usual case) the current value is not read at all: the
// whole pass is built twice, once without any mixing.
template <bool Full>
[[gnu::always_inline]] inline float Mix(float current, float target, float alpha) {
    return Full ? target : current + (target - current) * alpha;
}

template <bool Full>
[[gnu::always_inline]] inline float MixRotation(float current, float target, float alpha) {
    return Full ? target : MixAngle(current, target, alpha);
}

// Where `time` falls among a timeline's keys: before the first (key -1),
// holding the last, or `percent` of the way from key to key + 1.
struct Segment {
    int key = -1;
    bool hold = false;
    float percent = 0.0f;
};

[[gnu::always_inline]] inline Segment Locate(const std::vector<float>& keyTimes, float time) {
    const float* times = keyTimes.data();
    const std::size_t count = keyTimes.size();
    Segment segment;
    segment.key = KeyAt(times, count, time);
    if (segment.key < 0) {
        return segment;
    }
    if (static_cast<std::size_t>(segment.key) + 1 >= count) {
        segment.hold = true;
        return segment;
    }
    const float start = times[segment.key];
    const float span = times[segment.key + 1] - start;
    segment.percent = span > 0.0f ? (time - start) / span : 1.0f;
    return segment;
}

// The W values of a timeline in `segment` (not before its first key). Kept
// inline and of a fixed width: posing calls it for every timeline of every
// skeleton each frame, and an out-of-line call through a stack buffer costs
// more than the interpolation itself.
template <int W>
[[gnu::always_inline]] inline void Interpolate(const CurveTimeline& timeline,
                                               const Segment& segment, float* out) {
    const float* from = timeline.values.data() + static_cast<std::size_t>(segment.key) * W;
    if (segment.hold) {
        for (int i = 0; i < W; ++i) {
            out[i] = from[i];
        }
        return;
    }
    const float* to = from + W;
    const Curve& curve = timeline.curves[segment.key];
    const float eased =
        curve.type == CurveType::Linear ? segment.percent : curve.Apply(segment.percent);
    for (int i = 0; i < W; ++i) {
        out[i] = from[i] + (to[i] - from[i]) * eased;
    }
}

template <int W>
bool Sample(const CurveTimeline& timeline, float time, float* out) {
    const Segment segment = Locate(timeline.times, time);
    if (segment.key < 0) {
        return false;
    }
    Interpolate<W>(timeline, segment, out);
    return true;
}

bool InRange(int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

// `Checked` skips timelines whose target the skeleton lacks.
template <bool Full, bool Checked = false>
void ApplyCurves(const std::vector<CurveTimeline>& curves, std::size_t first, std::size_t end,
                 Skeleton& skeleton, float time, float alpha) {
    Bone* bones = skeleton.Bones().data();
    Slot* slots = skeleton.Slots().data();
    const std::size_t boneCount = skeleton.Bones().size();
    const std::size_t slotCount = skeleton.Slots().size();
    Segment segment;
    std::size_t searched = 0;  // key count of the times `segment` was found in
    for (std::size_t index = first; index < end; ++index) {
        const CurveTimeline& timeline = curves[index];
        // Timelines keyed at the same times as the one before share its search.
        if (!timeline.sameTimesAsPrevious || timeline.times.size() != searched) {
            segment = Locate(timeline.times, time);
            searched = timeline.times.size();
        }
        if (segment.key < 0) {
            continue;
        }
        // Tests rather than a switch: a jump table's one indirect branch per
        // timeline predicts worse than a few plain ones. Most common first.
        const TimelineType type = timeline.type;
        if constexpr (Checked) {
            if (!InRange(timeline.target, type == TimelineType::Color ? slotCount : boneCount)) {
                continue;
            }
        }
        if (type == TimelineType::Rotate) {
            float angle;
            Interpolate<1>(timeline, segment, &angle);
            Bone& bone = bones[timeline.target];
            bone.rotation = MixRotation<Full>(bone.rotation, bone.Data().rotation + angle, alpha);
        } else if (type == TimelineType::Color) {
            float value[4];
            Interpolate<4>(timeline, segment, value);
            auto& color = slots[timeline.target].color;
            color.r = Mix<Full>(color.r, value[0], alpha);
            color.g = Mix<Full>(color.g, value[1], alpha);
            color.b = Mix<Full>(color.b, value[2], alpha);
            color.a = Mix<Full>(color.a, value[3], alpha);
        } else {
            float value[2];
            Interpolate<2>(timeline, segment, value);
            Bone& bone = bones[timeline.target];
            const BoneData& setup = bone.Data();
            if (type == TimelineType::Translate) {
                bone.x = Mix<Full>(bone.x, setup.x + value[0], alpha);
                bone.y = Mix<Full>(bone.y, setup.y + value[1], alpha);
            } else if (type == TimelineType::Scale) {
                bone.scaleX = Mix<Full>(bone.scaleX, setup.scaleX * value[0], alpha);
                bone.scaleY = Mix<Full>(bone.scaleY, setup.scaleY * value[1], alpha);
            } else {
                bone.shearX = Mix<Full>(bone.shearX, setup.shearX + value[0], alpha);
                bone.shearY = Mix<Full>(bone.shearY, setup.shearY + value[1], alpha);
            }
        }
    }
}

bool IsBoneTimeline(TimelineType type) {
    return type != TimelineType::Color;
}

// The bone properties a timeline of `type` keys, in the order of its values.
std::vector<PoseChannel> ChannelsOf(TimelineType type) {
    switch (type) {
        case TimelineType::Rotate:
            return {{0, &Bone::rotation, &BoneData::rotation, false, 0}};
        case TimelineType::Translate:
            return {{0, &Bone::x, &BoneData::x, false, 0}, {0, &Bone::y, &BoneData::y, false, 0}};
        case TimelineType::Scale:
            return {{0, &Bone::scaleX, &BoneData::scaleX, true, 0},
                    {0, &Bone::scaleY, &BoneData::scaleY, true, 0}};
        case TimelineType::Shear:
            return {{0, &Bone::shearX, &BoneData::shearX, false, 0},
                    {0, &Bone::shearY, &BoneData::shearY, false, 0}};
        case TimelineType::Color:
            break;
    }
    return {};
}

PoseRun MakeRun(const std::vector<CurveTimeline>& curves, std::size_t first, std::size_t count) {
    PoseRun run;
    run.firstTimeline = static_cast<std::uint32_t>(first);
    run.timelineCount = static_cast<std::uint32_t>(count);
    run.times = curves[first].times;
    const std::size_t keys = run.times.size();
    run.linear.assign(keys, 1);
    std::vector<std::size_t> lane;  // per channel: its value's place within a key
    for (std::size_t t = first; t < first + count; ++t) {
        const CurveTimeline& timeline = curves[t];
        std::size_t place = 0;
        for (PoseChannel channel : ChannelsOf(timeline.type)) {
            channel.bone = timeline.target;
            channel.timeline = static_cast<std::uint32_t>(t);
            run.channels.push_back(channel);
            lane.push_back(place++);
        }
        for (std::size_t key = 0; key < keys && key < timeline.curves.size(); ++key) {
            if (timeline.curves[key].type != CurveType::Linear) {
                run.linear[key] = 0;
            }
        }
    }
    const std::size_t width = run.channels.size();
    run.values.assign(keys * width, 0.0f);
    for (std::size_t c = 0; c < width; ++c) {
        const CurveTimeline& timeline = curves[run.channels[c].timeline];
        const std::size_t stride = static_cast<std::size_t>(ValuesPerKey(timeline.type));
        for (std::size_t key = 0; key < keys; ++key) {
            const std::size_t at = key * stride + lane[c];
            run.values[key * width + c] = at < timeline.values.size() ? timeline.values[at] : 0.0f;
        }
    }
    return run;
}

// A run at full weight: each channel's property becomes its setup value
// plus (or times) the keyed value, as ApplyCurves<true> would set it.
void ApplyRun(const PoseRun& run, const std::vector<CurveTimeline>& curves, Bone* bones,
              float time) {
    const Segment segment = Locate(run.times, time);
    if (segment.key < 0) {
        return;
    }
    const std::size_t width = run.channels.size();
    const float* from = run.values.data() + static_cast<std::size_t>(segment.key) * width;
    const bool linear = segment.hold || run.linear[segment.key];
    for (std::size_t c = 0; c < width; ++c) {
        const PoseChannel& channel = run.channels[c];
        float value = from[c];
        if (!segment.hold) {
            float eased = segment.percent;
            if (!linear) {
                const Curve& curve = curves[channel.timeline].curves[segment.key];
                eased = curve.type == CurveType::Linear ? eased : curve.Apply(eased);
            }
            value = from[c] + (from[c + width] - from[c]) * eased;
        }
        Bone& bone = bones[channel.bone];
        const float setup = bone.Data().*channel.setupProperty;
        bone.*channel.property = channel.scales ? setup * value : setup + value;
    }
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

namespace {

// A keyed draw order `skeleton` can take: one entry per slot, each a slot.
bool OrderFits(const std::vector<int>& order, std::size_t slotCount) {
    return order.size() == slotCount && std::all_of(order.begin(), order.end(), [&](int slot) {
               return InRange(slot, slotCount);
           });
}

// Attachment and draw-order keys; `Checked` skips those the skeleton cannot take.
template <bool Checked>
void ApplySwitches(const Animation& animation, Skeleton& skeleton, float time) {
    const std::size_t slotCount = skeleton.Slots().size();
    for (const auto& timeline : animation.attachments) {
        if (Checked && !InRange(timeline.slot, slotCount)) {
            continue;
        }
        const int key = KeyAt(timeline.times, time);
        if (key >= 0) {
            skeleton.SetAttachment(timeline.slot, timeline.names[key]);
        }
    }
    const auto& drawOrder = animation.drawOrder;
    const int orderKey = KeyAt(drawOrder.times, time);
    if (orderKey >= 0) {
        auto& order = skeleton.DrawOrder();
        const auto& keyed = drawOrder.orders[orderKey];
        if (keyed.empty()) {
            for (std::size_t i = 0; i < order.size(); ++i) {
                order[i] = static_cast<int>(i);
            }
        } else if (!Checked || OrderFits(keyed, slotCount)) {
            order = keyed;
        }
    }
}

// Timelines (and draw-order keys) that name a bone or slot `skeleton` lacks.
std::size_t CountMissing(const Animation& animation, const Skeleton& skeleton) {
    const std::size_t boneCount = skeleton.Bones().size();
    const std::size_t slotCount = skeleton.Slots().size();
    std::size_t missing = 0;
    for (const auto& timeline : animation.curves) {
        missing +=
            !InRange(timeline.target, timeline.type == TimelineType::Color ? slotCount : boneCount);
    }
    for (const auto& timeline : animation.attachments) {
        missing += !InRange(timeline.slot, slotCount);
    }
    for (const auto& order : animation.drawOrder.orders) {
        missing += !order.empty() && !OrderFits(order, slotCount);
    }
    return missing;
}

void ReportMismatch(const Animation& animation, Skeleton& skeleton) {
    if (!skeleton.NoteMismatch(animation)) {
        return;
    }
    if (const std::size_t missing = CountMissing(animation, skeleton)) {
        engine::Console::LogWarning(
            Format("Animation \"{0}\" on skeleton \"{1}\" ({2} bones, {3} slots): {4} of its "
                   "timelines name bones or slots it lacks and are skipped",
                   animation.name, skeleton.Data().name, skeleton.Bones().size(),
                   skeleton.Slots().size(), missing));
    }
}

// Where an index is needed: `needed` grows to hold it (a negative one fits nothing).
void Need(std::size_t& needed, int index) {
    needed = index < 0 ? Animation::kFitsNoSkeleton
                       : std::max(needed, static_cast<std::size_t>(index) + 1);
}

}  // namespace

bool Animation::Fits(const Skeleton& skeleton) const {
    const std::size_t slotCount = skeleton.Slots().size();
    return preparedCurves == curves.size() && neededBones <= skeleton.Bones().size() &&
           neededSlots <= slotCount && (drawOrderSlots == 0 || drawOrderSlots == slotCount);
}

void Animation::Apply(Skeleton& skeleton, float time, float alpha) const {
    if (!Fits(skeleton)) {
        // Skeletons of other data, and animations changed by hand and not
        // prepared again: every index is checked.
        ReportMismatch(*this, skeleton);
        if (alpha >= 1.0f) {
            ApplyCurves<true, true>(curves, 0, curves.size(), skeleton, time, alpha);
        } else {
            ApplyCurves<false, true>(curves, 0, curves.size(), skeleton, time, alpha);
        }
        if (alpha >= 0.5f) {
            ApplySwitches<true>(*this, skeleton, time);
        }
        return;
    }
    if (alpha >= 1.0f) {
        // Runs of bone timelines, and between them the rest one by one, in order.
        Bone* bones = skeleton.Bones().data();
        std::size_t next = 0;
        for (const PoseRun& run : poseRuns) {
            ApplyCurves<true>(curves, next, run.firstTimeline, skeleton, time, alpha);
            ApplyRun(run, curves, bones, time);
            next = run.firstTimeline + run.timelineCount;
        }
        ApplyCurves<true>(curves, next, curves.size(), skeleton, time, alpha);
    } else {
        ApplyCurves<false>(curves, 0, curves.size(), skeleton, time, alpha);
    }
    if (alpha >= 0.5f) {
        ApplySwitches<false>(*this, skeleton, time);
    }
}

void Animation::Prepare() {
    for (std::size_t i = 0; i < curves.size(); ++i) {
        curves[i].sameTimesAsPrevious = i > 0 && curves[i].times == curves[i - 1].times;
    }
    poseRuns.clear();
    for (std::size_t first = 0; first < curves.size();) {
        if (!IsBoneTimeline(curves[first].type) || curves[first].times.empty()) {
            ++first;
            continue;
        }
        std::size_t end = first + 1;
        while (end < curves.size() && IsBoneTimeline(curves[end].type) &&
               curves[end].times == curves[first].times) {
            ++end;
        }
        // A lone timeline poses faster one by one than as a run of one.
        if (end - first > 1) {
            poseRuns.push_back(MakeRun(curves, first, end - first));
        }
        first = end;
    }
    neededBones = neededSlots = drawOrderSlots = 0;
    for (const auto& timeline : curves) {
        Need(IsBoneTimeline(timeline.type) ? neededBones : neededSlots, timeline.target);
    }
    for (const auto& timeline : attachments) {
        Need(neededSlots, timeline.slot);
    }
    for (const auto& order : drawOrder.orders) {
        if (order.empty()) {
            continue;
        }
        if (drawOrderSlots == 0 && OrderFits(order, order.size())) {
            drawOrderSlots = order.size();
        } else if (order.size() != drawOrderSlots || !OrderFits(order, drawOrderSlots)) {
            drawOrderSlots = kFitsNoSkeleton;
        }
    }
    preparedCurves = curves.size();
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
