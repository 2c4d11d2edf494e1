/*
 * Exposes the animation tracks of a skeleton to scripts. Track entries go out through HandleOf,
 * together with the state they came from, while mix times are written to the state's Data() and
 * not to a track.
 */
#include <string>

#include "scripting/bind/LuaRef.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/SkeletonShared.h"

namespace orv {

void BindAnimationState(bind::Registry& registry) {
    using skeleton::AnimationState;
    registry.Shared<AnimationState>("The tracks that play a skeleton's animations.")
        .Method(
            "SetAnimation",
            [](AnimationState& state, int track, const std::string& name, bool loop) {
                // The entry belongs to a track of this state, so it is not returned bare: HandleOf
                // receives the state as well. Keep both arguments when adding another method that
                // returns an entry.
                return HandleOf(state.SetAnimation(track, name, loop), state);
            },
            "Plays an animation on a track; its entry, or nil for an unknown name.")
        .Method(
            "GetCurrent",
            [](const AnimationState& state, int track) {
                // Uses the same wrapping as SetAnimation, so scripts handle both results alike,
                // nil included.
                return HandleOf(state.GetCurrent(track), state);
            },
            "The entry playing on a track, or nil.")
        .Method("ClearTrack", &AnimationState::ClearTrack, "Stops a track.")
        .Method("ClearTracks", &AnimationState::ClearTracks, "Stops every track.")
        .Method(
            "SetMix",
            [](AnimationState& state, const std::string& from, const std::string& to,
               float duration) { state.Data().SetMix(from, to, duration); },
            "Seconds a change from one animation to another mixes.");
}

}  // namespace orv
