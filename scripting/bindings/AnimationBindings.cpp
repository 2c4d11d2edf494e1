/*
 * Registers the Animation component for scripts, mostly by pointing a script name straight at a
 * member function. Lambdas stand in where a call needs adapting: AddClip turns a raw clip pointer
 * back into shared ownership, CrossFade and Blend fill in arguments the script left out, and Stop
 * picks between two overloads.
 */
#include <memory>
#include <optional>

#include "engine/anim/Animation.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

using engine::Animation;
using engine::AnimationClip;

void BindAnimation(bind::Registry& registry) {
    registry.Class<Animation>("Animation", "Legacy clip animation.")
        .ReadOnly("isPlaying", &Animation::isPlaying, "Whether any clip plays.")
        .Method(
            "AddClip",
            [](Animation& a, AnimationClip* clip, const std::string& name) {
                // Only clips owned by the engine (made or loaded) can be shared.
                auto owned =
                    clip ? std::dynamic_pointer_cast<AnimationClip>(clip->weak_from_this().lock())
                         : nullptr;
                // The pointer is null when clip is null, when no shared_ptr owns the clip and
                // lock() comes back empty, or when the cast fails. In each case the component is
                // left untouched.
                if (!owned) {
                    return false;
                }
                // Ownership moves into the call, so owned must not be read after this line.
                a.AddClip(std::move(owned), name);
                return true;
            },
            "Adds a state for the clip under name; false without a clip.")
        .Method("RemoveClip", &Animation::RemoveClip, "Removes the named state.")
        .Method("Play", &Animation::Play, "Plays the named clip from the start.")
        .Method(
            "CrossFade",
            [](Animation& a, const std::string& name, std::optional<float> fade) {
                // Only a missing fade gets the default: an explicit 0 is passed on as 0.
                return a.CrossFade(name, fade.value_or(0.3f));
            },
            "Fades the named clip in and the others out over fade seconds (0.3).")
        .Method(
            "Blend",
            [](Animation& a, const std::string& name, std::optional<float> weight,
               std::optional<float> fade) {
                // The two defaults are independent, so a call with weight 0.5 alone arrives as
                // weight 0.5 and fade 0.3.
                return a.Blend(name, weight.value_or(1.0f), fade.value_or(0.3f));
            },
            "Fades the named clip's weight to weight (1) over fade seconds (0.3).")
        .Method(
            "Stop",
            [](Animation& a, std::optional<std::string> name) {
                // The test is for presence, not content, so an empty string still goes to the
                // named overload and does not stop every clip.
                if (name) {
                    a.Stop(*name);
                } else {
                    a.Stop();
                }
            },
            "Stops and rewinds the named clip, or every clip.")
        .Method("Sample", &Animation::Sample, "Poses the transforms without advancing.")
        .Method("IsPlaying", &Animation::IsPlaying, "Whether the named clip plays.")
        .Method("GetClipCount", &Animation::GetClipCount, "Number of clips.");
}

}  // namespace orv
