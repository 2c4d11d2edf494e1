/*
 * Exposes the clip viewer component to scripts. The entries name members of AnimationController
 * directly, so nothing is checked or converted on the way. The index is read-only here, and
 * scripts step through the clips with PlayNext and PlayPrevious.
 */
#include "effects/AnimationController.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindAnimationController(bind::Registry& registry) {
    using A = AnimationController;
    registry
        .Class<A>("AnimationController",
                  "A clip viewer: Down arrow next clip, Up arrow previous, Space again.")
        .Property("clips", &A::clips, "AnimationClip[]: the clips it cycles through.")
        .ReadOnly("clipIndex", &A::ClipIndex, "The index of the clip it plays.")
        .Method("Play", &A::Play, "Plays the current clip from its start.")
        .Method("PlayNext", &A::PlayNext, "Plays the next clip (wrapping).")
        .Method("PlayPrevious", &A::PlayPrevious, "Plays the previous clip (wrapping).");
}

}  // namespace orv
