#pragma once
// The audio manager's named values.

namespace orv {

// The music transition state.
enum class BGMChangeState {
    NONE = 0,
    FADE_OUT = 1,               // the other music slot fades out over 1 second
    EMPTY = 2,                  // the other slot is silent; after 0.5 s it is unloaded
    FADE_IN = 3,                // the current slot fades in over 3 seconds
    EMPTY_BY_SOUND = 4,         // the current slot is muted until effects are quiet for 0.5 s
    FADE_IN_BY_SOUND = 5,       // the current slot fades in over 3 s after a mute by sound
    FADE_CHANGE_BY_BATTLE = 6,  // the current slot moves to a new system music volume over 1 s
};

// Values of ClipInfo::Type.
struct SoundType {
    static constexpr int NONE = 0;
    // An effect that mutes the music while effects play.
    static constexpr int STOP_BGM = 1;
};

// Values for ClipInfo::Priority (larger values are evicted first).
struct AudioPriority {
    static constexpr int DEFAULT = 0;
    static constexpr int BATTLE_LAUNCH = 10;
};

}  // namespace orv
