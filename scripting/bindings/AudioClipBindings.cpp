/*
 * Exposes a sound's length and format to scripts, read-only throughout.
 */
#include "engine/assets/AudioClip.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

using engine::AudioClip;

void BindAudioClip(bind::Registry& registry) {
    // Samples are counted per channel, so 88200 samples at 44100 Hz last 2 seconds in mono and
    // stereo alike.
    registry.Class<AudioClip>("AudioClip", "A decoded sound.")
        .ReadOnly("length", &AudioClip::Length, "Length in seconds.")
        .ReadOnly("channels", &AudioClip::Channels, "Channel count.")
        .ReadOnly("frequency", &AudioClip::Frequency, "Sample rate.")
        .ReadOnly("samples", &AudioClip::Samples, "Frames per channel.");
}

}  // namespace orv
