#include "render/clips/ShadowDistancePlayable.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindShadowDistancePlayableAsset(bind::Registry& registry) {
    using render::ShadowDistancePlayableAsset;
    registry
        .Class<ShadowDistancePlayableAsset>("ShadowDistancePlayableAsset",
                                            "A cut-scene clip setting the global shadow distance.")
        .Property("shadowDistance", &ShadowDistancePlayableAsset::shadowDistance,
                  "The shadow distance.");
}

}  // namespace orv
