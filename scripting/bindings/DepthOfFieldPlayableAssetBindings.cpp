/*
 * Lets scripts create a depth-of-field clip and fill in its lens values. A script calls New, sets
 * the three properties on the result and hands it to a timeline.
 */
#include "render/clips/DepthOfFieldPlayable.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/NewAsset.h"

namespace orv {

void BindDepthOfFieldPlayableAsset(bind::Registry& registry) {
    using render::DepthOfFieldPlayableAsset;
    // New is a static entry, called on the class table, since no instance exists before it.
    registry
        .Class<DepthOfFieldPlayableAsset>(
            "DepthOfFieldPlayableAsset",
            "A cut-scene clip setting the depth of field of the root's Camera volume.")
        .Static("New", &NewAsset<DepthOfFieldPlayableAsset>,
                "A new clip asset with the default values, for TimelineAsset.AddClip.")
        .Property("focusDistance", &DepthOfFieldPlayableAsset::focusDistance, "Focus distance.")
        .Property("aperture", &DepthOfFieldPlayableAsset::aperture, "Aperture (f-stop).")
        .Property("focalLength", &DepthOfFieldPlayableAsset::focalLength, "Focal length in mm.");
}

}  // namespace orv
