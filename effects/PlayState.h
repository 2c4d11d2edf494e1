#pragma once
// The state of every timed side effect of the clip and particle controllers.

namespace orv {

enum class PlayState {
    STOP = 0,
    PLAYING = 1,
    // Part of the set; nothing here enters it.
    PAUSE = 2,
    WAITING = 3,
};

}  // namespace orv
