/*
 * Exposes the radial blur's tuning values by member pointer, so script access goes straight to the
 * component. The material can be read but not replaced, and reading it can be what creates it.
 */
#include "engine/assets/Material.h"
#include "render/effects/RadialBlurEffect.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

// downSample is a shift and not a divisor: for an image 1920 wide, 1 gives 960 and 2 gives 480.
void BindRadialBlurEffect(bind::Registry& registry) {
    using render::RadialBlurEffect;
    registry
        .Class<RadialBlurEffect>("RadialBlurEffect",
                                 "A two-pass radial blur over its camera's image.")
        .Property("downSample", &RadialBlurEffect::downSample,
                  "The blur's size: the image shifted right by this (1: half; clamped).")
        .Property("intensity", &RadialBlurEffect::intensity,
                  "How fast the blur takes over away from the centre.")
        .Property("center", &RadialBlurEffect::center, "The sharp centre in viewport units.")
        .Property("sampleDistance", &RadialBlurEffect::sampleDistance,
                  "How far apart the blur's samples are.")
        .ReadOnly("material", &RadialBlurEffect::material,
                  "Its material (made on first use), or nil.");
}

}  // namespace orv
