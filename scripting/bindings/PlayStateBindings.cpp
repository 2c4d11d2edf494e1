/*
 * Publishes STOP, PLAYING, PAUSE and WAITING to scripts, casting each number from the C++ enum so
 * that reordering the enum cannot leave scripts with stale values.
 */
#include "effects/PlayState.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

// A state added to the C++ enum has no name in scripts until it gets a Value entry here.
void BindPlayState(bind::Registry& registry) {
    registry
        .Enum("PlayState", "The state of a timed side effect of the clip and effect controllers.")
        .Value("STOP", static_cast<int>(PlayState::STOP))
        .Value("PLAYING", static_cast<int>(PlayState::PLAYING))
        .Value("PAUSE", static_cast<int>(PlayState::PAUSE))
        .Value("WAITING", static_cast<int>(PlayState::WAITING));
}

}  // namespace orv
