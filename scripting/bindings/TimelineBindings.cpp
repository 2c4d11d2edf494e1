/*
 * Lets scripts build timelines from clip assets and play them through a PlayableDirector.
 * Timelines and clips reach these functions as raw pointers, and Shared turns them back into
 * owning pointers before they are stored, so a stored object stays alive after the script drops
 * it. Input that cannot be used is turned down without a Lua error: AddClip returns false, and the
 * director's setters keep the old value.
 */
#include "engine/anim/Timeline.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/NewAsset.h"

namespace orv {

namespace {

// Timelines and their clip assets are shared; one not held that way (never
// made by New) is refused.
template <class T>
std::shared_ptr<T> Shared(T* object) {
    // A nil from the script stays null. Callers that treat nil differently from a refused object
    // must test the raw pointer themselves.
    if (!object) {
        return nullptr;
    }
    // Locking the weak pointer gives null for an object that no shared_ptr owns, where
    // shared_from_this would throw. The result shares the existing ownership count; building a new
    // shared_ptr from the raw pointer would delete the object twice. The cast is needed because
    // the weak pointer may be typed for a base class.
    return std::static_pointer_cast<T>(object->weak_from_this().lock());
}

}  // namespace

// Registers the two enums first, then the timeline, then the director that plays it.
void BindTimeline(bind::Registry& registry) {
    using engine::DirectorState;
    using engine::DirectorWrapMode;
    using engine::PlayableAsset;
    using engine::PlayableDirector;
    using engine::TimelineAsset;
    registry.Enum("DirectorState", "Whether a director plays.")
        .Value("Paused", static_cast<int>(DirectorState::Paused))
        .Value("Playing", static_cast<int>(DirectorState::Playing));
    registry.Enum("DirectorWrapMode", "What a director does at its timeline's end.")
        .Value("Hold", static_cast<int>(DirectorWrapMode::Hold))
        .Value("Loop", static_cast<int>(DirectorWrapMode::Loop))
        .Value("None", static_cast<int>(DirectorWrapMode::None));
    registry.Class<TimelineAsset>("TimelineAsset", "A cut-scene: clips placed in time.")
        .Static("New", &NewAsset<TimelineAsset>, "A new empty timeline.")
        .Method(
            "AddClip",
            [](TimelineAsset& timeline, PlayableAsset* asset, double start, double duration) {
                std::shared_ptr<PlayableAsset> owned = Shared(asset);
                // The negated comparisons also refuse NaN. A start of 0 and a duration of 0 are
                // accepted, while a start of -0.5, a nil asset or an asset without a shared owner
                // returns false and leaves the clips as they were.
                if (!owned || !(start >= 0) || !(duration >= 0)) {
                    return false;
                }
                // The clip goes at the end of the list whatever its start time, and the timeline
                // becomes a co-owner of the asset. Adding the same asset twice gives two entries.
                timeline.clips.push_back({start, duration, std::move(owned)});
                return true;
            },
            "Places a clip asset at start seconds for duration seconds; false for a bad clip.")
        .ReadOnly(
            "clipCount",
            [](const TimelineAsset& timeline) { return static_cast<int>(timeline.clips.size()); },
            "How many clips it holds.")
        .ReadOnly(
            "duration", [](const TimelineAsset& timeline) { return timeline.duration(); },
            "The end of its last clip in seconds.");
    registry
        .Class<PlayableDirector>("PlayableDirector",
                                 "Plays a timeline on its object (the clips' root).")
        .Property(
            "playableAsset", [](const PlayableDirector& d) { return d.playableAsset.get(); },
            [](PlayableDirector& d, TimelineAsset* timeline) {
                std::shared_ptr<TimelineAsset> owned = Shared(timeline);
                // Tells nil apart from a refused timeline, since both leave owned null. Nil passes
                // the first test and clears the asset; a timeline without a shared owner fails
                // both tests, and the director keeps the one it had.
                if (!timeline || owned) {
                    d.playableAsset = std::move(owned);
                }
            },
            "The timeline it plays; replacing or removing it while playing ends the active clips.")
        .Property("playOnAwake", &PlayableDirector::playOnAwake, "Plays when it starts.")
        .Property(
            "extrapolationMode",
            [](const PlayableDirector& d) { return static_cast<int>(d.extrapolationMode); },
            [](PlayableDirector& d, int mode) {
                // Only whole numbers from 0 to None are stored, so None has to remain the highest
                // enumerator. A value such as -1 is ignored and the mode stays unchanged.
                if (mode >= 0 && mode <= static_cast<int>(DirectorWrapMode::None)) {
                    d.extrapolationMode = static_cast<DirectorWrapMode>(mode);
                }
            },
            "What happens at the end (DirectorWrapMode).")
        .Property(
            "time", [](const PlayableDirector& d) { return d.time(); },
            [](PlayableDirector& d, double time) { d.SetTime(time); }, "The playhead in seconds.")
        .ReadOnly(
            "state", [](const PlayableDirector& d) { return static_cast<int>(d.state()); },
            "Playing or Paused (DirectorState).")
        .Method("Play", &PlayableDirector::Play, "From the start when stopped, else resumes.")
        .Method("Pause", &PlayableDirector::Pause, "Keeps the time; active clips pause.")
        .Method("Stop", &PlayableDirector::Stop, "Ends every active clip and rewinds.");
}

}  // namespace orv
