/*
 * Lets scripts read and write both ends of an alpha tween, each bound through one member pointer
 * without a separate setter.
 */
#include "scripting/bindings/ToolkitBindings.h"
#include "toolkit/UITweener.h"

namespace orv {

void BindTweenAlpha(bind::Registry& registry) {
    using toolkit::TweenAlpha;
    registry.Class<TweenAlpha>("TweenAlpha", "Tweens the alpha of its widget or panel.")
        .Property("from", &TweenAlpha::from, "Alpha at the start.")
        .Property("to", &TweenAlpha::to, "Alpha at the end.");
}

}  // namespace orv
