/*
 * Lets scripts create the cut-scene clip asset that carries a shadow distance and set that
 * distance on it.
 */
#include "render/clips/ShadowDistancePlayable.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/NewAsset.h"

namespace orv {

void BindShadowDistancePlayableAsset(bind::Registry& registry) {
    using render::ShadowDistancePlayableAsset;
    // The type given to NewAsset has to be the class registered here, since the script sets
    // shadowDistance on the object that New returns.
    registry
        .Class<ShadowDistancePlayableAsset>("ShadowDistancePlayableAsset",
                                            "A cut-scene clip setting the global shadow distance.")
        .Static("New", &NewAsset<ShadowDistancePlayableAsset>,
                "A new clip asset with the default values, for TimelineAsset.AddClip.")
        .Property("shadowDistance", &ShadowDistancePlayableAsset::shadowDistance,
                  "The shadow distance.");
}

}  // namespace orv
