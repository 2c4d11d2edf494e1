/*
 * Lets scripts read and write both ends of a scale tween, each bound through one member pointer
 * without a separate setter.
 */
#include "scripting/bindings/ToolkitBindings.h"
#include "toolkit/UITweener.h"

namespace orv {

void BindTweenScale(bind::Registry& registry) {
    using toolkit::TweenScale;
    registry.Class<TweenScale>("TweenScale", "Tweens the local scale.")
        .Property("from", &TweenScale::from, "Local scale at the start.")
        .Property("to", &TweenScale::to, "Local scale at the end.");
}

}  // namespace orv
