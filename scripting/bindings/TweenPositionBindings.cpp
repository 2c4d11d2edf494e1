/*
 * Lets scripts read and write both ends of a position tween, each bound through one member pointer
 * without a separate setter.
 */
#include "scripting/bindings/ToolkitBindings.h"
#include "toolkit/UITweener.h"

namespace orv {

void BindTweenPosition(bind::Registry& registry) {
    using toolkit::TweenPosition;
    registry.Class<TweenPosition>("TweenPosition", "Tweens the local position.")
        .Property("from", &TweenPosition::from, "Local position at the start.")
        .Property("to", &TweenPosition::to, "Local position at the end.");
}

}  // namespace orv
