/*
 * Registers ParticleDelayPair as a shared type: scripts create one through New, which hands back a
 * shared_ptr, and then fill in its members.
 */
#include <memory>

#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/EffectsShared.h"

namespace orv {

void BindParticleDelayPair(bind::Registry& registry) {
    auto builder =
        registry.Shared<ParticleDelayPair>("A particle effect a clip starts after its delay.");
    // A factory is given because the type is handled through shared_ptr.
    builder.Static(
        "New", [] { return std::make_shared<ParticleDelayPair>(); }, "A new pair (delay 0).");
    // Adds the clip pair members from the shared helper; the named builder lets the chain below
    // continue on the same type.
    BindClipPairMembers(builder);
    builder
        .Property("particleConfig", &ParticleDelayPair::particleConfig,
                  "The ParticleController it starts, or nil.")
        .Property("clipParticlePath", &ParticleDelayPair::clipParticlePath,
                  "The effect template child LoadParticles copies.");
}

}  // namespace orv
