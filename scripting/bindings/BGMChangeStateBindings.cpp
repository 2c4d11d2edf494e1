/*
 * Gives scripts names for the number that AudioManager's ChangeState property returns. Both places
 * cast the same enum to int, so the two stay in step.
 */
#include "audio/AudioTypes.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindBGMChangeState(bind::Registry& registry) {
    using S = BGMChangeState;
    // FADE_OUT, EMPTY and FADE_IN run in full one after another would take 1 + 0.5 + 3 = 4.5
    // seconds. The two states named BY_SOUND concern music muted for effects, not a change of
    // music.
    registry.Enum("BGMChangeState", "The music transition state of AudioManager.")
        .Value("NONE", static_cast<int>(S::NONE), "No transition.")
        .Value("FADE_OUT", static_cast<int>(S::FADE_OUT), "The other slot fades out over 1 s.")
        .Value("EMPTY", static_cast<int>(S::EMPTY),
               "Silence for 0.5 s, then the other slot unloads.")
        .Value("FADE_IN", static_cast<int>(S::FADE_IN), "The current slot fades in over 3 s.")
        .Value("EMPTY_BY_SOUND", static_cast<int>(S::EMPTY_BY_SOUND),
               "Muted until effects have been quiet for 0.5 s.")
        .Value("FADE_IN_BY_SOUND", static_cast<int>(S::FADE_IN_BY_SOUND),
               "Fades in over 3 s after a mute by sound.")
        .Value("FADE_CHANGE_BY_BATTLE", static_cast<int>(S::FADE_CHANGE_BY_BATTLE),
               "Moves to a new system music volume over 1 s.");
}

}  // namespace orv
