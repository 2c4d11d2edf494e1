// Sprite-sheet animation for the scripts.

#include <optional>
#include <string>

#include "effects/Sprite2DAnimator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

// Registers the animation record first, then the component that plays it. A script fills in a
// Sprite2DAnimation and hands it to the animator, or lets the animator find one in its animations
// list by object name or index. Most entries are plain member pointers, so a script reads and
// writes the C++ fields directly; the lambdas exist where an argument needs a default or a struct
// has to be built.
void BindSprite2DAnimator(bind::Registry& registry) {
    registry
        .Class<Sprite2DAnimation>("Sprite2DAnimation",
                                  "Sprite names of an atlas shown at a frame rate.")
        .Property("atlas", &Sprite2DAnimation::atlas, "Resource path of the atlas object.")
        .Property("sprites", &Sprite2DAnimation::sprites, "Sprite names in order.")
        .Property("frame", &Sprite2DAnimation::frame, "Frames per second.")
        .Property("flip", &Sprite2DAnimation::flip, "Mirrors horizontally.")
        .Property("loop", &Sprite2DAnimation::loop, "Starts over after the last frame.")
        .Method("GetFrameEventName", &Sprite2DAnimation::GetFrameEventName,
                "The event name on a frame, or nil.")
        .Method("HasFrameEvent", &Sprite2DAnimation::HasFrameEvent,
                "Whether any frame has an event.")
        .Method(
            "AddFrameEvent",
            [](Sprite2DAnimation& self, int frame, const std::string& name) {
                // Appends without looking at existing entries, so a second call for the same frame
                // adds another event and does not replace the first. The frame number is stored as
                // given.
                self.frameEvents.push_back({frame, name});
            },
            "Adds an event on a frame (before the animation first plays).");

    // Play is registered three times under one name, and the overloads differ in their first
    // argument: an animation object, an object name or an index. A change to one of these argument
    // types must keep the three distinguishable.
    registry
        .Class<Sprite2DAnimator>("Sprite2DAnimator",
                                 "Plays sprite-sheet animations on a sprite renderer.")
        .Property("currAnimation", &Sprite2DAnimator::currAnimation, "The animation playing.")
        .Property("animations", &Sprite2DAnimator::animations, "The animations it can play.")
        .Property("spRenderer", &Sprite2DAnimator::spRenderer, "The sprite renderer it drives.")
        .Property("luaAnimeEvent", &Sprite2DAnimator::luaAnimeEvent,
                  "The animation-event component that receives frame events.")
        .Property("flip", &Sprite2DAnimator::flip, "A transform mirrored instead of the sprite.")
        .Property("autoPlay", &Sprite2DAnimator::autoPlay, "Plays the first animation at start.")
        .ReadOnly("isPlaying", &Sprite2DAnimator::isPlaying, "Whether an animation plays.")
        .Method(
            "Play",
            [](Sprite2DAnimator& self, Sprite2DAnimation* animation, std::optional<float> at) {
                // An omitted start becomes 0, the beginning of the animation. The start is
                // normalized, so 0.5 means halfway through and not half a second.
                return self.Play(animation, at.value_or(0.0f));
            },
            "Plays an animation from a normalized start (0); false when it cannot.")
        .Method(
            "Play",
            [](Sprite2DAnimator& self, const std::string& name, std::optional<float> at) {
                return self.Play(name, at.value_or(0.0f));
            },
            "Plays the animation of that object name.")
        .Method(
            "Play",
            [](Sprite2DAnimator& self, int index, std::optional<float> at) {
                // The index is passed on unchanged, so 0 is the first animation, whereas Lua
                // sequences by convention start at 1.
                return self.Play(index, at.value_or(0.0f));
            },
            "Plays animations[index] (0-based).")
        .Method("Pause", &Sprite2DAnimator::Pause, "Holds the frame.")
        .Method("Resume", &Sprite2DAnimator::Resume, "Goes on after Pause.")
        .Method("Stop", &Sprite2DAnimator::Stop, "Clears the sprite and the animation.")
        .Method("GetAnimation", &Sprite2DAnimator::GetAnimation,
                "The animation of that object name, or nil.")
        .Method("IsPlaying", &Sprite2DAnimator::IsPlaying,
                "Whether the animation of that name plays.");
}

}  // namespace orv
