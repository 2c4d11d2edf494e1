/*
 * Gives scripts control of a frame-by-frame sprite animation. The speed and the name prefix are
 * written through setters, while loop is a bare member. The play state and the frame count can be
 * read but not set; they change through the methods and the prefix.
 */
#include <string>

#include "scripting/bindings/ToolkitBindings.h"
#include "toolkit/UISpriteAnimation.h"

namespace orv {

void BindUISpriteAnimation(bind::Registry& registry) {
    using toolkit::UISpriteAnimation;
    // RebuildSpriteList is for an atlas that changed under the same prefix; a new prefix already
    // starts over by itself. At 10 frames per second, a prefix with 5 frames takes half a second
    // for one pass.
    registry
        .Class<UISpriteAnimation>("UISpriteAnimation",
                                  "Flips a sprite through the atlas sprites of a prefix.")
        .Property("framesPerSecond", &UISpriteAnimation::framesPerSecond,
                  &UISpriteAnimation::SetFramesPerSecond, "Frames shown per second.")
        .Property(
            "namePrefix", &UISpriteAnimation::namePrefix,
            [](UISpriteAnimation& a, const std::string& prefix) { a.SetNamePrefix(prefix); },
            "The frames' common name start; setting it starts over.")
        .Property("loop", &UISpriteAnimation::loop, "Loops, or stops at the last frame.")
        .ReadOnly("isPlaying", &UISpriteAnimation::isPlaying, "Whether it plays.")
        .ReadOnly("frames", &UISpriteAnimation::frames, "The number of frames.")
        .Method("Play", &UISpriteAnimation::Play, "Plays on.")
        .Method("Pause", &UISpriteAnimation::Pause, "Holds the current frame.")
        .Method("ResetToBeginning", &UISpriteAnimation::ResetToBeginning, "Back to frame 0.")
        .Method("RebuildSpriteList", &UISpriteAnimation::RebuildSpriteList,
                "Collects the frames again (the atlas changed).");
}

}  // namespace orv
