/*
 * Exposes TrajectoryParticle to scripts: the references and records it works with, and the methods
 * that choose an effect and move it toward the target.
 */
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/EffectsShared.h"

namespace orv {

void BindTrajectoryParticle(bind::Registry& registry) {
    using T = TrajectoryParticle;
    // Every entry is a direct member pointer, so property writes have no check at this level. The
    // quoted strings are the names scripts call, UpdateParicle included; altering one breaks the
    // scripts that use it.
    registry.Class<T>("TrajectoryParticle", "Flies an effect from its object toward a target.")
        .Property("animParticleController", &T::animParticleController,
                  "The character's controller.")
        .Property("particles", &T::particles, "TrajectoryParticleConfig[]: the effects to fly.")
        .Property("currentParticle", &T::currentParticle, "The effect in flight, or nil.")
        .Property("effect", &T::effect, "The scene object that flies.")
        .Property("effectParticleConfig", &T::effectParticleConfig, "The record in flight.")
        .Property("target", &T::target, "Where it flies (\"target\" when unset at start).")
        .Method("GetParticle", &T::GetParticle, "The effect in flight, or nil.")
        .Method("UpdateParicle", &T::UpdateParicle, "Advances the record by dt seconds.")
        .Method("TrajectoryToTarget", &T::TrajectoryToTarget, "Moves one step toward the target.")
        .Method("SetEffectParticleConfig", &T::SetEffectParticleConfig,
                "Sets the object and the record to fly.");
}

}  // namespace orv
