/*
 * Keeps one current entry per track, moves each along its animation and poses a skeleton from
 * them. SetAnimation replaces a track's entry and, when the pair has a mix time, keeps the old one
 * inside the new as the pose to mix from. Update moves the play heads, and Advance works out which
 * keyframe events and completions the step crossed, then raises them. Apply only reads the
 * entries, so a frame calls Update first and Apply after. An entry being mixed out still moves but
 * raises nothing.
 */
#include "skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "skeleton/Skeleton.h"

namespace orv::skeleton {

namespace {

// A step spanning more loop cycles than this reports only this many: a huge
// step on a tiny animation must not stall the frame.
constexpr long long kMaxCyclesPerStep = 1000;

// Floor, not truncation, so time before zero falls in negative cycles: with duration 2, 4.5 is in
// cycle 2 and -0.5 in cycle -1. The duration must be above zero. The clamp keeps the cast within
// what long long can hold.
long long CycleOf(float time, float duration) {
    const double cycle = std::floor(static_cast<double>(time) / duration);
    return static_cast<long long>(std::clamp(cycle, -1e15, 1e15));
}

// One list holds both kinds, so they are raised in the order the play head met them.
struct Fired {
    const EventKey* key = nullptr;  // none: a completion
};

}  // namespace

void AnimationStateData::SetMix(const std::string& from, const std::string& to, float duration) {
    _mixes[{from, to}] = duration;
}

float AnimationStateData::GetMix(const Animation* from, const Animation* to) const {
    if (from && to) {
        const auto found = _mixes.find({from->name, to->name});
        if (found != _mixes.end()) {
            return found->second;
        }
    }
    return defaultMix;
}

float TrackEntry::AnimationTime() const {
    const float duration = _animation->duration;
    if (duration <= 0.0f) {
        return 0.0f;
    }
    if (loop) {
        // fmod keeps the sign of trackTime: with duration 2, -0.5 stays -0.5 here and becomes 1.5
        // below.
        float time = std::fmod(trackTime, duration);
        if (time < 0.0f) {
            time += duration;
        }
        return time;
    }
    // A reversed one-shot runs back from the end.
    return trackTime >= 0.0f ? std::min(trackTime, duration) : std::max(0.0f, duration + trackTime);
}

float TrackEntry::MixAlpha() const {
    if (!mixingFrom || mixDuration <= 0.0f) {
        return 1.0f;
    }
    return std::min(1.0f, mixTime / mixDuration);
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, std::string_view animationName,
                                                         bool loop) {
    if (track < 0 || track >= kMaxTracks) {
        return nullptr;
    }
    // Looked up before anything changes, so an unknown name leaves the track playing as it was.
    const Animation* animation = _data->SkeletonDataRef().FindAnimation(animationName);
    if (!animation) {
        return nullptr;
    }
    if (static_cast<int>(_tracks.size()) <= track) {
        _tracks.resize(track + 1);
    }
    auto entry = std::make_shared<TrackEntry>(*animation, track, loop);
    if (const auto& current = _tracks[track]) {
        entry->mixDuration = _data->GetMix(&current->GetAnimation(), animation);
        if (entry->mixDuration > 0.0f) {
            // Mix over the current pose only, never a chain of earlier ones.
            current->mixingFrom.reset();
            entry->mixingFrom = current;
        }
    }
    _tracks[track] = entry;
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
    if (track < 0 || track >= static_cast<int>(_tracks.size())) {
        return nullptr;
    }
    return _tracks[track];
}

void AnimationState::ClearTrack(int track) {
    if (track >= 0 && track < static_cast<int>(_tracks.size())) {
        _tracks[track].reset();
    }
}

void AnimationState::ClearTracks() {
    _tracks.clear();
}

void AnimationState::Update(float delta) {
    delta *= timeScale;
    // By index: handlers may set or clear tracks while this runs.
    for (std::size_t i = 0; i < _tracks.size(); ++i) {
        // The copied pointer keeps the entry alive through Advance even if a handler replaces or
        // clears its track.
        if (auto entry = _tracks[i]) {
            Advance(entry, delta);
        }
    }
}

void AnimationState::Advance(const std::shared_ptr<TrackEntry>& entry, float delta) {
    if (auto& from = entry->mixingFrom) {
        from->trackTime += delta * from->timeScale;
        // Not scaled by the entry's own timeScale, so an entry that holds still finishes its mix.
        entry->mixTime += delta;
        if (entry->mixTime >= entry->mixDuration) {
            from.reset();
        }
    }
    const float step = delta * entry->timeScale;
    if (step == 0.0f) {
        return;
    }
    const float t0 = entry->trackTime;
    const float t1 = t0 + step;
    // Stored before any handler runs, so handlers see the new time and one they set is kept.
    entry->trackTime = t1;

    const Animation& animation = entry->GetAnimation();
    const float duration = animation.duration;
    const bool forward = step > 0.0f;
    std::vector<Fired> fired;
    if (duration <= 0.0f) {
        if (!entry->_started) {
            fired.push_back({});
        }
    } else {
        // Walk the cycles the step touches; a one-shot has only cycle 0
        // forward and cycle -1 (its reversed run from the end).
        long long first = CycleOf(forward ? t0 : t1, duration);
        // With duration 2, a looping step from 1.5 to 4.5 touches cycles 0 to 2 and completes at 2
        // and at 4.
        long long last = CycleOf(forward ? t1 : t0, duration);
        if (!entry->loop) {
            // Once a one-shot has run past its end, first is above last and neither walk below
            // runs.
            first = std::max(first, -1LL);
            last = std::min(last, 0LL);
        }
        if (last - first >= kMaxCyclesPerStep) {
            if (forward) {
                last = first + kMaxCyclesPerStep - 1;
            } else {
                first = last - kMaxCyclesPerStep + 1;
            }
        }
        const auto& keys = animation.events;
        if (forward) {
            for (long long cycle = first; cycle <= last; ++cycle) {
                const float base = static_cast<float>(static_cast<double>(cycle) * duration);
                // A one-shot's key at its very end fires when the step reaches the end.
                const bool endInclusive = !entry->loop && cycle == 0 && t1 >= duration;
                for (const auto& key : keys) {
                    const float at = base + key.time;
                    // The start counts and the end does not, so two steps that meet at a key do
                    // not both fire it.
                    if (at >= t0 && (at < t1 || (endInclusive && at <= duration))) {
                        fired.push_back({&key});
                    }
                }
                const float end = base + duration;
                const bool completes =
                    entry->loop ? end <= t1 : (cycle == 0 && t0 < duration && t1 >= duration);
                if (completes) {
                    fired.push_back({});
                }
            }
        } else {
            for (long long cycle = last; cycle >= first; --cycle) {
                const float base = static_cast<float>(static_cast<double>(cycle) * duration);
                // Keys run last to first here, and the range is turned round to match: t1 is left
                // out and t0 counts.
                for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
                    const float at = base + key->time;
                    if (at > t1 && at <= t0) {
                        fired.push_back({&*key});
                    }
                }
                // Backward, a cycle completes at its start: a reversed one-shot of duration 2
                // completes when trackTime reaches -2.
                const bool completes = (entry->loop || cycle == -1) && base >= t1 && base < t0;
                if (completes) {
                    fired.push_back({});
                }
            }
        }
    }
    entry->_started = true;

    const auto& events = _data->SkeletonDataRef().events;
    for (const auto& each : fired) {
        if (!each.key) {
            entry->Complete.Raise();
            continue;
        }
        KeyframeEvent event;
        event.data = &events[each.key->event];
        event.time = each.key->time;
        event.intValue = each.key->intValue;
        event.floatValue = each.key->floatValue;
        event.stringValue = each.key->stringValue;
        entry->Keyframe.Raise(event);
    }
}

void AnimationState::Apply(Skeleton& skeleton) const {
    for (const auto& entry : _tracks) {
        if (!entry) {
            continue;
        }
        if (const auto& from = entry->mixingFrom) {
            // The old pose goes in at full weight as the base; at mixTime 0.1 of 0.4 the new entry
            // then moves it a quarter of the way.
            from->GetAnimation().Apply(skeleton, from->AnimationTime(), 1.0f);
        }
        entry->GetAnimation().Apply(skeleton, entry->AnimationTime(), entry->MixAlpha());
    }
}

}  // namespace orv::skeleton
