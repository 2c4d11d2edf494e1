/*
 * Exposes AudioPair in the same steps as BindAnimationPair: a constructor, the members added by
 * BindClipPairMembers, then those that concern sound.
 */
#include <memory>

#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/ClipInfoShared.h"
#include "scripting/bindings/EffectsShared.h"

namespace orv {

void BindAudioPair(bind::Registry& registry) {
    auto builder = registry.Shared<AudioPair>(
        "A sound a clip plays through the audio manager after its delay.");
    builder.Static(
        "New", [] { return std::make_shared<AudioPair>(); }, "A new pair (delay 0, volume 1).");
    BindClipPairMembers(builder);
    // Slot and ticket are read-only here, whereas the AudioController.AudioPair binding lets
    // scripts write both.
    builder.Property("source", &AudioPair::source, "The audio clip.")
        .Property("volume", &AudioPair::volume, "Its volume factor (1).")
        .ReadOnly("ci", &AudioPair::Ci, "The audio manager slot that plays it, or nil.")
        .ReadOnly("refTimes", &AudioPair::RefTimes, "The slot's ticket for its play.");
}

}  // namespace orv
