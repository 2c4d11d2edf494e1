#include "engine/anim/Animation.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

using engine::Animation;

void BindAnimation(bind::Registry& registry) {
    registry.Class<Animation>("Animation", "Legacy clip animation.")
        .ReadOnly("isPlaying", &Animation::isPlaying, "Whether any clip plays.")
        .Method("Play", &Animation::Play, "Plays the named clip from the start.")
        .Method("Stop", &Animation::Stop, "Stops and rewinds every clip.")
        .Method("IsPlaying", &Animation::IsPlaying, "Whether the named clip plays.")
        .Method("GetClipCount", &Animation::GetClipCount, "Number of clips.");
}

}  // namespace orv
