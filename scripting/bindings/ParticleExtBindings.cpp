/*
 * Exposes the two ParticleExt scaling functions to scripts as a static class, binding the C++
 * functions directly, with no wrapper here to fill in omitted arguments.
 */
#include "effects/ParticleSystemExt.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindParticleExt(bind::Registry& registry) {
    registry.StaticClass("ParticleExt", "Scales particle effects as a whole.")
        .Static("Scale", &ParticleExt::Scale,
                "Scales sizes, speeds, shapes and forces (of the children too when asked).")
        .Static("ScaleByTransform", &ParticleExt::ScaleByTransform,
                "Scales the object and lets the systems follow the hierarchy's scale.");
}

}  // namespace orv
