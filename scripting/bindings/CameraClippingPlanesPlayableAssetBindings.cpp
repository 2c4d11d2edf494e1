/*
 * Lets Lua build a cut-scene clip that sets a camera's near and far distances.
 */
#include "render/clips/CameraClippingPlanesPlayable.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/NewAsset.h"

namespace orv {

void BindCameraClippingPlanesPlayableAsset(bind::Registry& registry) {
    using render::CameraClippingPlanesPlayableAsset;
    // Scripts get an asset from New, adjust near and far on it and then pass it to
    // TimelineAsset.AddClip. Both distances are plain members, so a write takes effect on the
    // asset itself.
    registry
        .Class<CameraClippingPlanesPlayableAsset>(
            "CameraClippingPlanesPlayableAsset",
            "A cut-scene clip setting the clip distances of the root's Camera child.")
        .Static("New", &NewAsset<CameraClippingPlanesPlayableAsset>,
                "A new clip asset with the default values, for TimelineAsset.AddClip.")
        .Property("near", &CameraClippingPlanesPlayableAsset::near, "Near clip distance.")
        .Property("far", &CameraClippingPlanesPlayableAsset::far, "Far clip distance.");
}

}  // namespace orv
