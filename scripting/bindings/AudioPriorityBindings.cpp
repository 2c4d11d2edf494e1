/*
 * Gives scripts names for eviction priorities. The constants are passed without the int cast that
 * BindBGMChangeState needs.
 */
#include "audio/AudioTypes.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindAudioPriority(bind::Registry& registry) {
    registry.Enum("AudioPriority", "Values for ClipInfo.Priority (larger ones are evicted first).")
        .Value("DEFAULT", AudioPriority::DEFAULT, "The usual priority.")
        .Value("BATTLE_LAUNCH", AudioPriority::BATTLE_LAUNCH, "Battle launch sounds.");
}

}  // namespace orv
