#pragma once
// Keyframed timelines and the animation that holds them. Bone keys are
// relative to the setup pose: rotation, translation and shear add to it,
// scale multiplies it. Slot colour keys and attachment keys are absolute.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "skeleton/Curve.h"

namespace orv::skeleton {

class Skeleton;
struct EventData;

enum class TimelineType : std::uint8_t {
    Rotate = 0,
    Translate = 1,
    Scale = 2,
    Shear = 3,
    Color = 4,
};

// Floats per key of a curve timeline of `type`.
int ValuesPerKey(TimelineType type);

// Interpolated keys of one bone (rotate, translate, scale, shear) or one
// slot (colour). Key i has times[i], ValuesPerKey values from values[i * n],
// and curves[i] easing toward key i + 1.
struct CurveTimeline {
    TimelineType type = TimelineType::Rotate;
    int target = 0;
    std::vector<float> times;
    std::vector<float> values;
    std::vector<Curve> curves;
    // Set by Animation::Prepare: the keys are at the same times as the
    // previous timeline's, so posing searches them once for both.
    bool sameTimesAsPrevious = false;

    // The values at `time` into `out` (ValuesPerKey floats); false before the first key.
    bool Evaluate(float time, float* out) const;
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<std::string> names;  // empty: no attachment
};

// Each key is a full draw order (slot indices); an empty key restores the setup order.
struct DrawOrderTimeline {
    std::vector<float> times;
    std::vector<std::vector<int>> orders;
};

struct EventKey {
    float time = 0.0f;
    int event = 0;  // index into the skeleton data's events
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

// One keyframe event as it fires: its data and the key's values.
struct KeyframeEvent {
    const EventData* data = nullptr;
    float time = 0.0f;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

class Bone;
struct BoneData;

// One bone property that a run of timelines keys: posing writes
// `bone.*property` from `setup.*setupProperty` and the keyed value.
struct PoseChannel {
    int bone = 0;
    float Bone::*property = nullptr;
    float BoneData::*setupProperty = nullptr;
    bool scales = false;         // the keyed value multiplies the setup value; else it adds
    std::uint32_t timeline = 0;  // index into the animation's curves, for eased segments
};

// Consecutive bone timelines keyed at the same times, laid out for posing at
// full weight: one key search for the run, then each key's values side by
// side (values[key * channels.size() + channel]).
struct PoseRun {
    std::uint32_t firstTimeline = 0;
    std::uint32_t timelineCount = 0;
    std::vector<float> times;
    std::vector<PoseChannel> channels;
    std::vector<float> values;
    // Per key: every timeline of the run eases linearly from it.
    std::vector<std::uint8_t> linear;
};

struct Animation {
    std::string name;
    float duration = 0.0f;
    std::vector<CurveTimeline> curves;
    std::vector<AttachmentTimeline> attachments;
    DrawOrderTimeline drawOrder;
    std::vector<EventKey> events;  // sorted by time

    // Poses `skeleton` at `time` (seconds into the animation), mixing keyed
    // values into the current ones by `alpha` (1 replaces them). Attachment
    // and draw-order keys switch only when `alpha` is at least one half.
    // A skeleton of other data may lack bones or slots the timelines name:
    // those timelines are skipped, with one warning per animation and skeleton.
    void Apply(Skeleton& skeleton, float time, float alpha) const;
    // Whether every timeline finds its bones and slots in `skeleton` (as
    // prepared; an animation not prepared is checked as it poses).
    bool Fits(const Skeleton& skeleton) const;

    // The latest key time of every timeline.
    float ComputeDuration() const;
    // Notes which curve timelines share key times with the one before them
    // and lays bone timelines out in runs. Readers call it; call it again
    // after changing timelines by hand (until then they pose as prepared).
    void Prepare();

    // Derived by Prepare, for `preparedCurves` curve timelines.
    std::vector<PoseRun> poseRuns;
    std::size_t preparedCurves = 0;
    // Also derived by Prepare: the fewest bones and slots a skeleton needs,
    // and the slot count the keyed draw orders list (0: none is keyed).
    // kFitsNoSkeleton: some index is negative or an order is not one.
    static constexpr std::size_t kFitsNoSkeleton = static_cast<std::size_t>(-1);
    std::size_t neededBones = 0;
    std::size_t neededSlots = 0;
    std::size_t drawOrderSlots = 0;
};

}  // namespace orv::skeleton
