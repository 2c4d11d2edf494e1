// Particle systems for the scripts: playback, the start values (each a
// constant, or a random range through its Min/Max pair), emission, shape,
// the over-lifetime blends and custom data.

#include <optional>

#include "engine/anim/ParticleSystem.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

namespace {

using engine::ParticleRange;
using engine::ParticleSystem;

// "name" (the constant; reading gives the low end), "nameMin" and "nameMax".
template <class Builder>
void BindRange(Builder& builder, const char* name, ParticleRange ParticleSystem::*range,
               const char* doc) {
    // A std::string is needed because the suffixes are joined with +, which does not work on two C
    // strings. For \"startSize\" the three names become startSize, startSizeMin and startSizeMax.
    const std::string base = name;
    // The plain setter replaces the whole range with a constant, while the Min and Max setters
    // write one end and leave the other alone. Order therefore matters: startSpeed = 5 and then
    // startSpeedMax = 8 gives 5 to 8, and reading startSpeed returns 5; setting startSpeed = 4
    // afterwards discards that range. The lambdas capture the member pointer by value, so they
    // stay valid after BindRange returns.
    builder
        .Property(
            base, [range](const ParticleSystem& s) { return (s.*range).min; },
            [range](ParticleSystem& s, float v) { s.*range = ParticleRange(v); }, doc)
        .Property(
            base + "Min", [range](const ParticleSystem& s) { return (s.*range).min; },
            [range](ParticleSystem& s, float v) { (s.*range).min = v; },
            "The low end of the random range.")
        .Property(
            base + "Max", [range](const ParticleSystem& s) { return (s.*range).max; },
            [range](ParticleSystem& s, float v) { (s.*range).max = v; },
            "The high end of the random range.");
}

}  // namespace

// Registers the three enums, then the class with its plain members and playback calls, and last
// the five random ranges, each of which BindRange turns into three properties. The ranges come
// separately because they need accessors that reach inside a ParticleRange, which a single member
// pointer cannot do.
void BindParticleSystem(bind::Registry& registry) {
    using engine::ParticleScalingMode;
    using engine::ParticleShape;
    using engine::ParticleSimulationSpace;
    // The casts take each number from the C++ enum, so a reordering there carries over to scripts
    // that use the names; a script that stores the raw number would not follow it.
    registry.Enum("ParticleShape", "Where a particle system's particles are born.")
        .Value("None", static_cast<int>(ParticleShape::None))
        .Value("Cone", static_cast<int>(ParticleShape::Cone))
        .Value("Sphere", static_cast<int>(ParticleShape::Sphere))
        .Value("Box", static_cast<int>(ParticleShape::Box));
    // These names are the values for the scalingMode property below, which is bound directly to
    // the enum field with no conversion lambda here.
    registry.Enum("ParticleScalingMode", "Which transform scales reach the particles.")
        .Value("Hierarchy", static_cast<int>(ParticleScalingMode::Hierarchy))
        .Value("Local", static_cast<int>(ParticleScalingMode::Local))
        .Value("Shape", static_cast<int>(ParticleScalingMode::Shape));
    // Local and World are the values for simulationSpace. Local also appears in
    // ParticleScalingMode, where it is a separate entry with its own number, so the two should not
    // be interchanged.
    registry.Enum("ParticleSimulationSpace", "Whether particles move with their object.")
        .Value("Local", static_cast<int>(ParticleSimulationSpace::Local))
        .Value("World", static_cast<int>(ParticleSimulationSpace::World));

    // The builder is kept in a variable because BindRange takes it by non-const reference, and a
    // temporary could not be passed there.
    auto builder = registry.Class<ParticleSystem>(
        "ParticleSystem", "Particles simulated on the CPU, seeded and deterministic.");
    // The settings in this chain are writable, but the playback state (isPlaying, isPaused,
    // isStopped, isEmitting, time, particleCount) is read-only. Scripts change that state through
    // Play, Pause, Stop, Clear, Emit and Simulate, so the system keeps it consistent itself.
    builder.Property("duration", &ParticleSystem::duration, "Seconds of one cycle.")
        .Property("loop", &ParticleSystem::loop, "Whether it loops.")
        .Property("simulationSpeed", &ParticleSystem::simulationSpeed, "Playback speed factor.")
        .Property("playOnAwake", &ParticleSystem::playOnAwake, "Plays when first activated.")
        .Property("maxParticles", &ParticleSystem::maxParticles, "The most live particles.")
        .Property("randomSeed", &ParticleSystem::randomSeed, "Seeds each start from stopped.")
        .Property("simulationSpace", &ParticleSystem::simulationSpace,
                  "Local or World (ParticleSimulationSpace).")
        .Property("scalingMode", &ParticleSystem::scalingMode,
                  "Which scales apply (ParticleScalingMode).")
        .Property("startColor", &ParticleSystem::startColor, "Colour particles are born with.")
        .Property("gravityModifier", &ParticleSystem::gravityModifier, "Times the world's gravity.")
        .Property("emissionEnabled", &ParticleSystem::emissionEnabled, "Whether it emits.")
        .Property("rateOverTime", &ParticleSystem::rateOverTime, "Particles per second.")
        .Property("shape", &ParticleSystem::shape, "The emitter shape (ParticleShape).")
        .Property("shapeAngle", &ParticleSystem::shapeAngle, "Cone spread in degrees.")
        .Property("shapeRadius", &ParticleSystem::shapeRadius, "Cone or sphere radius.")
        .Property("shapeBoxSize", &ParticleSystem::shapeBoxSize, "Box emitter size.")
        .Property("colorOverLifetimeEnabled", &ParticleSystem::colorOverLifetimeEnabled,
                  "Whether colour blends over each lifetime.")
        .Property("colorOverLifetimeStart", &ParticleSystem::colorOverLifetimeStart,
                  "Colour factor at birth.")
        .Property("colorOverLifetimeEnd", &ParticleSystem::colorOverLifetimeEnd,
                  "Colour factor at death.")
        .Property("sizeOverLifetimeEnabled", &ParticleSystem::sizeOverLifetimeEnabled,
                  "Whether size blends over each lifetime.")
        .Property("sizeOverLifetimeStart", &ParticleSystem::sizeOverLifetimeStart,
                  "Size factor at birth.")
        .Property("sizeOverLifetimeEnd", &ParticleSystem::sizeOverLifetimeEnd,
                  "Size factor at death.")
        .Property("customDataEnabled", &ParticleSystem::customDataEnabled,
                  "Whether particles carry custom data.")
        .Property("customData", &ParticleSystem::customData, "Custom data new particles carry.")
        .ReadOnly("isPlaying", &ParticleSystem::isPlaying, "Whether it plays.")
        .ReadOnly("isPaused", &ParticleSystem::isPaused, "Whether it is paused.")
        .ReadOnly("isStopped", &ParticleSystem::isStopped, "Whether it is stopped.")
        .ReadOnly("isEmitting", &ParticleSystem::isEmitting, "Whether it emits now.")
        .ReadOnly("time", &ParticleSystem::time, "Seconds into the current cycle.")
        .ReadOnly("particleCount", &ParticleSystem::particleCount, "Live particles.")
        .Method(
            "AddBurst",
            [](ParticleSystem& s, float time, int count) {
                // Bursts are appended in call order, with no sorting or merging: calling
                // AddBurst(0.5, 10) twice leaves two entries of 10 at the same time. A script that
                // sets up bursts anew calls ClearBursts first, or the old ones remain.
                s.bursts.push_back({time, count});
            },
            "Adds a burst of count particles at time seconds into the cycle.")
        .Method(
            "ClearBursts", [](ParticleSystem& s) { s.bursts.clear(); }, "Removes every burst.")
        .Method(
            "Play",
            [](ParticleSystem& s, std::optional<bool> withChildren) {
                // The optional parameter lets a script leave the argument out. Play() becomes
                // s.Play(true) and reaches the children, while Play(false) is passed on as given
                // and starts this system alone.
                s.Play(withChildren.value_or(true));
            },
            "Plays (from the start when stopped), with children unless false.")
        .Method(
            "Pause",
            [](ParticleSystem& s, std::optional<bool> withChildren) {
                // Uses the same default as Play, so a plain Pause() followed by a plain Play()
                // covers the same set of systems.
                s.Pause(withChildren.value_or(true));
            },
            "Pauses, keeping the time and the particles.")
        .Method(
            "Stop",
            [](ParticleSystem& s, std::optional<bool> withChildren, std::optional<bool> clear) {
                // The two defaults differ: Stop() becomes s.Stop(true, false), which leaves the
                // live particles to finish. Arguments are matched by position, so clearing needs
                // both of them, as in Stop(true, true), or Stop(false, true) to leave the children
                // out.
                s.Stop(withChildren.value_or(true), clear.value_or(false));
            },
            "Stops emitting and rewinds; clear also removes the live particles.")
        .Method(
            "Clear",
            [](ParticleSystem& s, std::optional<bool> withChildren) {
                // Children are included by default here as well; Clear(false) empties this system
                // alone.
                s.Clear(withChildren.value_or(true));
            },
            "Removes the live particles.")
        .Method("Emit", &ParticleSystem::Emit, "Emits count particles now.")
        .Method("Simulate", &ParticleSystem::Simulate, "Advances by seconds of simulation.");
    // Adds startLifetime, startLifetimeMin and startLifetimeMax. The text passed here documents
    // the plain property, while the Min and Max properties get fixed texts from BindRange.
    BindRange(builder, "startLifetime", &ParticleSystem::startLifetime,
              "Seconds a particle lives.");
    BindRange(builder, "startSpeed", &ParticleSystem::startSpeed, "Speed at birth.");
    BindRange(builder, "startSize", &ParticleSystem::startSize, "Size at birth, world units.");
    // The unit is degrees, so a full random turn at birth is startRotationMin = 0 with
    // startRotationMax = 360.
    BindRange(builder, "startRotation", &ParticleSystem::startRotation,
              "Rotation at birth, degrees.");
    // Although its name lacks the start prefix, this is a range like the others and gets the same
    // three properties: at a constant 90, a particle needs four seconds for a full turn.
    BindRange(builder, "angularVelocity", &ParticleSystem::angularVelocity,
              "Turning speed, degrees per second.");
}

}  // namespace orv
