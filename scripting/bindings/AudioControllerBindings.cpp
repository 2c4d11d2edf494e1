/*
 * Exposes AudioController, which runs a list of sounds as one group. The elements of audioPairs
 * are the records registered by BindAudioControllerAudioPair, and Restart, Stop and UpdateSpeed
 * act across that list. The speed can only be read as a property; scripts change the pitch through
 * UpdateSpeed.
 */
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/EffectsShared.h"

namespace orv {

void BindAudioController(bind::Registry& registry) {
    using A = AudioController;
    registry
        .Class<A>("AudioController",
                  "The sounds of an effect, each with its own delay, played at each restart.")
        .Property("startOnEnable", &A::startOnEnable, "Restarts the sounds when enabled.")
        .Property("audioPairs", &A::audioPairs, "AudioController.AudioPair[]: the sounds.")
        .ReadOnly("mSpeed", &A::Speed, "The speed (pitch) of its sounds.")
        .Method("Restart", &A::Restart, "Stops, then starts every sound now or after its delay.")
        .Method("Stop", &A::Stop, "Stops every sound that waits or plays.")
        .Method("UpdateSpeed", &A::UpdateSpeed, "New pitch for the sounds that play.");
}

}  // namespace orv
