/*
 * Exposes three ParticleSystemExt helpers to scripts as a static class; the C++ functions are
 * bound as they are, so their own parameter lists define what a script passes.
 */
#include "effects/ParticleSystemExt.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindParticleSystemExt(bind::Registry& registry) {
    registry.StaticClass("ParticleSystemExt", "Small operations on particle systems.")
        .Static("Loop", &ParticleSystemExt::Loop, "Sets the system's loop flag.")
        .Static("SetParticleCustomData", &ParticleSystemExt::SetParticleCustomData,
                "Switches the custom-data module on or off.")
        .Static("GetParticleCount", &ParticleSystemExt::GetParticleCount,
                "The live particles of every active system under go (ps is unused).");
}

}  // namespace orv
