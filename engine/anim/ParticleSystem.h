#pragma once
// A particle system simulated on the CPU: a cycle of `duration` seconds
// during which it emits (a rate over time and timed bursts) from a shape,
// each particle drawing its start values from the system's seeded random
// source, then moving under gravity and changing colour and size over its
// lifetime. The same seed, settings and frame times give the same particles
// on every run. Time advances with the scaled frame time times the
// simulation speed; a particle born inside a frame is aged by the part of
// the frame after its birth and moves by the closed form under constant
// gravity, so one long step equals several short ones. Stopping ends the
// emission; the live particles finish their lifetimes unless cleared. A
// ParticleSystemRenderer on the same object draws them. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Random.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/scene/Behaviour.h"

namespace orv::engine {

// A value drawn uniformly between two ends (both the same: a constant).
struct ParticleRange {
    float min = 0.0f;
    float max = 0.0f;

    ParticleRange() = default;
    ParticleRange(float value) : min(value), max(value) {}  // NOLINT: a constant reads as one
    ParticleRange(float lo, float hi) : min(lo), max(hi) {}
    float Pick(Random& random) const { return min == max ? min : random.Range(min, max); }
};

struct ParticleBurst {
    // Seconds into the cycle.
    float time = 0.0f;
    int count = 0;
};

// Where particles are born and which way they start.
enum class ParticleShape {
    // At the origin, along +z.
    None = 0,
    // On the base disc of `shapeRadius`, spreading up to `shapeAngle` degrees from +z.
    Cone = 1,
    // Inside a sphere of `shapeRadius`, outward.
    Sphere = 2,
    // Inside a box of `shapeBoxSize`, along +z.
    Box = 3
};

// Which of the transform's scales reach the particles.
enum class ParticleScalingMode {
    // The whole hierarchy's scale: shape, speeds and sizes.
    Hierarchy = 0,
    // Only the object's own scale.
    Local = 1,
    // The hierarchy's scale moves the shape only; sizes and speeds stay.
    Shape = 2
};

enum class ParticleSimulationSpace {
    // Particles move with the object.
    Local = 0,
    // Particles stay where they were born in the world.
    World = 1
};

struct Particle {
    // In simulation space.
    Vector3 position;
    Vector3 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float startSize = 1.0f;
    // startSize times the size over lifetime.
    float size = 1.0f;
    // Degrees around the view axis.
    float rotation = 0.0f;
    float angularVelocity = 0.0f;
    Color startColor{1, 1, 1, 1};
    // startColor times the colour over lifetime.
    Color color{1, 1, 1, 1};
    Vector4 customData;
};

class ParticleSystem : public Behaviour {
    ORV_TYPE(ParticleSystem, Behaviour)
public:
    // Seconds of one cycle.
    float duration = 5.0f;
    bool loop = true;
    float simulationSpeed = 1.0f;
    // Starts playing when first activated.
    bool playOnAwake = true;
    int maxParticles = 1000;
    // Seeds the random source at every start from stopped.
    std::uint32_t randomSeed = 0;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    ParticleScalingMode scalingMode = ParticleScalingMode::Local;

    // Start values.
    ParticleRange startLifetime{5.0f};
    ParticleRange startSpeed{5.0f};
    ParticleRange startSize{1.0f};
    // Degrees.
    ParticleRange startRotation{0.0f};
    // Degrees per second.
    ParticleRange angularVelocity{0.0f};
    Color startColor{1, 1, 1, 1};
    // Times the world's gravity (0, -9.81, 0).
    float gravityModifier = 0.0f;

    // Emission.
    bool emissionEnabled = true;
    // Particles per second.
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;

    // Shape.
    ParticleShape shape = ParticleShape::Cone;
    // Degrees, 0..90.
    float shapeAngle = 25.0f;
    float shapeRadius = 1.0f;
    Vector3 shapeBoxSize{1, 1, 1};

    // Over lifetime: each particle's start value times the blend from the
    // first to the second as its age runs to its lifetime.
    bool colorOverLifetimeEnabled = false;
    Color colorOverLifetimeStart{1, 1, 1, 1};
    Color colorOverLifetimeEnd{1, 1, 1, 1};
    bool sizeOverLifetimeEnabled = false;
    float sizeOverLifetimeStart = 1.0f;
    float sizeOverLifetimeEnd = 1.0f;

    // Custom data: when enabled each particle is born with `customData`.
    bool customDataEnabled = false;
    Vector4 customData;

    // Plays from where it was (from the start when stopped); with
    // children, the systems below it as well.
    void Play(bool withChildren = true);
    // Keeps the playback time and freezes the particles.
    void Pause(bool withChildren = true);
    // Ends the emission and rewinds; `clear` also removes the live
    // particles, which otherwise finish their lifetimes.
    void Stop(bool withChildren = true, bool clear = false);
    // Removes the live particles; playback goes on.
    void Clear(bool withChildren = true);
    // Emits `count` particles now.
    void Emit(int count);
    // Advances by `seconds` of simulation time as frames would (stopped
    // systems still age their particles).
    void Simulate(float seconds);

    bool isPlaying() const { return _state == State::Playing; }
    bool isPaused() const { return _state == State::Paused; }
    bool isStopped() const { return _state == State::Stopped; }
    bool isEmitting() const { return _state == State::Playing && emissionEnabled; }
    // Seconds into the current cycle.
    float time() const { return _time; }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& particles() const { return _particles; }

    // From simulation space to the world, with the scaling mode applied.
    Matrix4x4 SimulationToWorld() const;
    // What the scaling mode makes of sizes and speeds.
    float ParticleScale() const;

protected:
    void Start() override;
    void Update() override;

private:
    enum class State { Stopped, Playing, Paused };
    // The systems this call reaches: itself and, with children, every one below.
    std::vector<ParticleSystem*> Reached(bool withChildren);
    struct StepFrame;
    StepFrame MakeStepFrame() const;
    Matrix4x4 EmitterToWorld() const;
    void Advance(float seconds);
    // What moving a particle reads of the settings.
    struct Motion {
        Vector3 gravity;
        bool colorOverLifetime;
        bool sizeOverLifetime;
        Color colorStart;
        Color colorEnd;
        float sizeStart;
        float sizeEnd;
    };
    Motion MakeMotion(const StepFrame& frame) const;
    static void Move(const Motion& motion, Particle& p, float seconds);
    void Age(const StepFrame& frame, float seconds);
    // Emits over [from, to) of the cycle; `after` seconds of the step follow it.
    void EmitOver(const StepFrame& frame, float from, float to, float after);
    // A particle born `age` seconds before the step's end; false when full.
    bool Spawn(const StepFrame& frame, float age);

    State _state = State::Stopped;
    float _time = 0.0f;
    // Fraction of a particle the rate has owed since the last one.
    double _owed = 0.0;
    Random _random;
    std::vector<Particle> _particles;
};

}  // namespace orv::engine
