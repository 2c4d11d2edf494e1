/*
 * Registers AudioListener without members of its own, so scripts can name the type.
 */
#include "engine/audio/AudioListener.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindAudioListener(bind::Registry& registry) {
    registry.Class<engine::AudioListener>("AudioListener",
                                          "Where the game is heard from (usually the camera).");
}

}  // namespace orv
