/*
 * Hands the exposure easing to scripts: the target, the current value moving toward it and the
 * step are all writable.
 */
#include "engine/render/PostProcessVolume.h"
#include "render/effects/ExposureTween.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindExposureTween(bind::Registry& registry) {
    using render::ExposureTween;
    // The step counts per frame, so the same mDelta eases twice as fast at 60 frames a second as
    // at 30.
    registry
        .Class<ExposureTween>("ExposureTween",
                              "Eases the camera volume's exposure toward a target each frame.")
        .Property("exposure", &ExposureTween::exposure, "The target exposure.")
        .Property("mExposure", &ExposureTween::mExposure, "The current exposure.")
        .Property("mDelta", &ExposureTween::mDelta, "The step per frame.")
        .Method("SetDelta", &ExposureTween::SetDelta, "Sets the step per frame.")
        .Method("SetEaseEnabled", &ExposureTween::SetEaseEnabled,
                "Eases toward the target; 0 eases down and switches the volume off.");
}

}  // namespace orv
