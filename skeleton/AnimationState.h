#pragma once
// Plays animations on tracks: each track has a current entry that advances
// with time, reports completions and keyframe events, and mixes in over the
// previous entry of its track. Main thread only.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Event.h"
#include "skeleton/SkeletonData.h"

namespace orv::skeleton {

// Mix durations between animations: a default and per-pair overrides.
class AnimationStateData {
public:
    explicit AnimationStateData(std::shared_ptr<const SkeletonData> data)
        : _data(std::move(data)) {}

    const SkeletonData& SkeletonDataRef() const { return *_data; }
    const std::shared_ptr<const SkeletonData>& SkeletonDataPtr() const { return _data; }

    float defaultMix = 0.0f;
    void SetMix(const std::string& from, const std::string& to, float duration);
    float GetMix(const Animation* from, const Animation* to) const;

private:
    std::shared_ptr<const SkeletonData> _data;
    std::map<std::pair<std::string, std::string>, float> _mixes;
};

class TrackEntry {
public:
    TrackEntry(const Animation& animation, int trackIndex, bool loop)
        : loop(loop), _animation(&animation), _trackIndex(trackIndex) {}

    const Animation& GetAnimation() const { return *_animation; }
    int TrackIndex() const { return _trackIndex; }

    // Seconds the entry has played, scaled by its time scale; negative once
    // a reversed entry has run back past its start.
    bool loop = false;
    float trackTime = 0.0f;
    // 1 plays forward, -1 backward from the end, 0 holds.
    float timeScale = 1.0f;
    float mixTime = 0.0f;
    float mixDuration = 0.0f;
    // The entry this one mixes in over, until mixTime reaches mixDuration.
    std::shared_ptr<TrackEntry> mixingFrom;

    // Where the entry is inside its animation (0..duration).
    float AnimationTime() const;
    // The mix weight of this entry over mixingFrom (1 once the mix is done).
    float MixAlpha() const;

    // Raised each time the animation reaches its end: once per loop cycle.
    orv::Event<void()> Complete;
    // Raised once each time the play head crosses a keyframe event.
    orv::Event<void(const KeyframeEvent&)> Keyframe;

private:
    friend class AnimationState;
    const Animation* _animation;
    int _trackIndex;
    bool _started = false;
};

class AnimationState {
public:
    // Tracks beyond this are refused: a script's track number never sizes an allocation.
    static constexpr int kMaxTracks = 64;

    explicit AnimationState(std::shared_ptr<AnimationStateData> data) : _data(std::move(data)) {}

    AnimationStateData& Data() { return *_data; }
    const std::shared_ptr<AnimationStateData>& DataPtr() const { return _data; }

    // Starts `animationName` on `track`, mixing over what played there.
    // Null for an unknown name or a track out of range.
    std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view animationName, bool loop);
    std::shared_ptr<TrackEntry> GetCurrent(int track) const;
    void ClearTrack(int track);
    void ClearTracks();
    const std::vector<std::shared_ptr<TrackEntry>>& Tracks() const { return _tracks; }

    // Advances every entry by `delta` seconds and raises their completions
    // and keyframe events. Handlers may set or clear tracks.
    void Update(float delta);
    // Poses `skeleton` from the tracks, lowest first; world transforms are
    // the caller's next step.
    void Apply(Skeleton& skeleton) const;

    float timeScale = 1.0f;

private:
    void Advance(const std::shared_ptr<TrackEntry>& entry, float delta);

    std::shared_ptr<AnimationStateData> _data;
    std::vector<std::shared_ptr<TrackEntry>> _tracks;
};

}  // namespace orv::skeleton
