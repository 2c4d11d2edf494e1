/*
 * Exposes AnimationPair as a shared record that scripts can create and fill. The builder is kept
 * in a variable so that a helper can add members to it between the constructor and the pair's own
 * entries.
 */
#include <memory>

#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/EffectsShared.h"

namespace orv {

void BindAnimationPair(bind::Registry& registry) {
    auto builder = registry.Shared<AnimationPair>(
        "An extra clip blended on top of the body clip after its delay.");
    builder.Static(
        "New", [] { return std::make_shared<AnimationPair>(); }, "A new pair (delay 0).");
    // BindAudioPair calls the same helper, so a change there reaches both script classes.
    BindClipPairMembers(builder);
    builder.Property("source", &AnimationPair::source, "The animation clip it blends in.")
        .ReadOnly("stateName", &AnimationPair::StateName,
                  "The state name it was added under (\"<clip>_sub_<n>\"), or empty.");
}

}  // namespace orv
