/*
 * Registers the SoundType enum for scripts, with NONE and STOP_BGM taken straight from the C++
 * enumerators.
 */
#include "audio/AudioTypes.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindSoundType(bind::Registry& registry) {
    registry.Enum("SoundType", "Values of ClipInfo.Type.")
        .Value("NONE", SoundType::NONE, "A plain effect.")
        .Value("STOP_BGM", SoundType::STOP_BGM,
               "An effect that mutes the music while effects play.");
}

}  // namespace orv
