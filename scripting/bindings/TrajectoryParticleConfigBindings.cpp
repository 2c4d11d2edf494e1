/*
 * Exposes the records that describe the effects a TrajectoryParticle flies, with their settings
 * and their running state.
 */
#include <memory>

#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/EffectsShared.h"

namespace orv {

void BindTrajectoryParticleConfig(bind::Registry& registry) {
    using C = TrajectoryParticleConfig;
    // Records are shared, and New returns a shared_ptr, so a script and the C++ side can hold the
    // same one.
    registry.Shared<C>("One effect a TrajectoryParticle flies at its target.")
        .Static(
            "New", [] { return std::make_shared<C>(); }, "A new stopped record.")
        .Property("clipName", &C::clipName, "The clip that launches it.")
        .Property("particle", &C::particle, "The effect's ParticleController.")
        .Property("delayTime", &C::delayTime, "Seconds from launch until it flies.")
        .Property("moveSpeed", &C::moveSpeed, "Distance per frame.")
        .Property("particleIns", &C::particleIns, "The effect's scene object.")
        .Property(
            "playState", [](const C& c) { return static_cast<int>(c.playState); },
            [](C& c, int value) {
                // Only 0 to 3 are stored; -1 or 4 leaves the state as it was, without an error.
                // The bound is a literal, so it must be raised by hand if PlayState grows.
                if (value >= 0 && value <= 3) {
                    c.playState = static_cast<PlayState>(value);
                }
            },
            "Its PlayState; WAITING launches it.")
        .Property("duration", &C::duration, "The running delay timer.");
}

}  // namespace orv
