/*
 * Advances a particle simulation in steps. A step fixes the emitter matrix and gravity once, then
 * ages, moves and compacts the live particles, and last, while playing, emits new ones over the
 * part of the cycle it covers. That order matters: newborns are carried to the step's end as they
 * are created, so ageing after emission would move them twice. Rate, bursts and manual emission
 * share one spawning routine and one random source, so an extra draw changes what a seed gives
 * from there on.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv::engine {

namespace {

constexpr Vector3 kGravity{0.0f, -9.81f, 0.0f};
// However large a script sets the cap, memory stays bounded.
constexpr int kParticleLimit = 1000000;

float Longest(const ParticleRange& range) {
    return std::max(range.min, range.max);
}

}  // namespace

// What a step reads of the transform, taken once so that its births and its live particles see the
// same placement.
struct ParticleSystem::StepFrame {
    // Shape space to simulation space.
    Matrix4x4 emitter = Matrix4x4::identity;
    Vector3 shapeScale = Vector3::one;
    // In simulation space.
    Vector3 gravity;
};

std::vector<ParticleSystem*> ParticleSystem::Reached(bool withChildren) {
    std::vector<ParticleSystem*> systems{this};
    if (SceneObject* object = GetSceneObject(); withChildren && object) {
        for (ParticleSystem* child : object->GetComponentsInChildren<ParticleSystem>(true)) {
            if (child != this) {
                systems.push_back(child);
            }
        }
    }
    return systems;
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* system : Reached(withChildren)) {
        // Only a start from stopped reseeds and rewinds; resuming from pause keeps the random
        // sequence, the clock and the owed fraction. Particles left from an earlier run stay alive
        // either way.
        if (system->_state == State::Stopped) {
            system->_random.InitState(system->randomSeed);
            system->_time = 0.0f;
            system->_owed = 0.0;
        }
        system->_state = State::Playing;
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* system : Reached(withChildren)) {
        if (system->_state == State::Playing) {
            system->_state = State::Paused;
        }
    }
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    for (ParticleSystem* system : Reached(withChildren)) {
        system->_state = State::Stopped;
        system->_time = 0.0f;
        system->_owed = 0.0;
        if (clear) {
            system->_particles.clear();
        }
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* system : Reached(withChildren)) {
        system->_particles.clear();
    }
}

// Checks neither the state nor emissionEnabled, so it works on a stopped system too. Spawn returns
// false only when the system is full, which ends the loop early.
void ParticleSystem::Emit(int count) {
    const StepFrame frame = MakeStepFrame();
    for (int i = 0; i < count && Spawn(frame, 0.0f); ++i) {
    }
}

void ParticleSystem::Simulate(float seconds) {
    Advance(seconds);
}

Matrix4x4 ParticleSystem::EmitterToWorld() const {
    const Transform* transform = GetTransform();
    if (!transform) {
        return Matrix4x4::identity;
    }
    switch (scalingMode) {
        case ParticleScalingMode::Hierarchy:
            return transform->LocalToWorldMatrix();
        case ParticleScalingMode::Local:
            return Matrix4x4::TRS(transform->Position(), transform->Rotation(),
                                  transform->LocalScale());
        case ParticleScalingMode::Shape:
            break;
    }
    return Matrix4x4::TRS(transform->Position(), transform->Rotation(), Vector3::one);
}

Matrix4x4 ParticleSystem::SimulationToWorld() const {
    return simulationSpace == ParticleSimulationSpace::World ? Matrix4x4::identity
                                                             : EmitterToWorld();
}

float ParticleSystem::ParticleScale() const {
    const Transform* transform = GetTransform();
    if (!transform) {
        return 1.0f;
    }
    switch (scalingMode) {
        case ParticleScalingMode::Hierarchy:
            // Sizes are single numbers, so the x scale stands for all three axes and its sign is
            // dropped: a scale of (-2, 3, 3) gives 2.
            return std::abs(transform->LossyScale().x);
        case ParticleScalingMode::Local:
            return std::abs(transform->LocalScale().x);
        case ParticleScalingMode::Shape:
            break;
    }
    return 1.0f;
}

ParticleSystem::StepFrame ParticleSystem::MakeStepFrame() const {
    StepFrame frame;
    const bool world = simulationSpace == ParticleSimulationSpace::World;
    if (world) {
        // In local space the matrix stays identity, because SimulationToWorld applies the
        // emitter's placement later; setting it here as well would apply it twice.
        frame.emitter = EmitterToWorld();
    }
    if (const Transform* transform = GetTransform();
        transform && scalingMode == ParticleScalingMode::Shape) {
        // EmitterToWorld uses a scale of one in this mode, so the hierarchy's scale reaches birth
        // positions through this field alone.
        frame.shapeScale = transform->LossyScale();
    }
    frame.gravity = kGravity * gravityModifier;
    if (!world && gravityModifier != 0.0f) {
        // Turns world gravity into local axes and divides out the scale that SimulationToWorld
        // puts back: under a uniform scale of 2, -9.81 becomes -4.905 here and is -9.81 again in
        // the world.
        frame.gravity = EmitterToWorld().inverse().MultiplyVector(frame.gravity);
    }
    return frame;
}

void ParticleSystem::Start() {
    if (playOnAwake && _state == State::Stopped) {
        Play(false);
    }
}

void ParticleSystem::Update() {
    Advance(Time::deltaTime * simulationSpeed);
}

void ParticleSystem::Advance(float seconds) {
    // The negated comparison turns away NaN along with zero and negative steps.
    if (_state == State::Paused || !(seconds > 0.0f)) {
        return;
    }
    const StepFrame frame = MakeStepFrame();
    Age(frame, seconds);
    if (_state != State::Playing) {
        return;
    }
    // A cycle without length would use up none of the step, and the loop below would not end.
    if (!(duration > 0.0f)) {
        if (!loop) {
            Stop(false, false);
        }
        return;
    }
    // Cycles that end before the longest lifetime can reach the step's end
    // leave nothing alive: skip them so a huge step cannot spin.
    const float reach = duration + Longest(startLifetime);
    if (loop && seconds > reach) {
        // With a duration and longest lifetime of 5, a step of 23 from time 0 becomes one of 10
        // from time 3, which ends at 3 just as the full step would.
        _time = std::fmod(_time + (seconds - reach), duration);
        seconds = reach;
    }
    float left = seconds;
    while (left > 0.0f) {
        // Each pass runs to the cycle's end at most. With a duration of 5, a step of 0.3 from 4.9
        // emits over 4.9 to 5 with 0.2 to follow, then over 0 to 0.2 with nothing after it.
        const float end = std::min(_time + left, duration);
        const float used = end - _time;
        left -= used;
        EmitOver(frame, _time, end, left);
        _time = end;
        if (end < duration) {
            break;
        }
        if (!loop) {
            Stop(false, false);
            return;
        }
        _time = 0.0f;
    }
}

ParticleSystem::Motion ParticleSystem::MakeMotion(const StepFrame& frame) const {
    return {frame.gravity,          colorOverLifetimeEnabled, sizeOverLifetimeEnabled,
            colorOverLifetimeStart, colorOverLifetimeEnd,     sizeOverLifetimeStart,
            sizeOverLifetimeEnd};
}

void ParticleSystem::Move(const Motion& m, Particle& p, float seconds) {
    // Closed form under constant gravity: step length does not matter.
    p.position += p.velocity * seconds + m.gravity * (0.5f * seconds * seconds);
    // Raised only after the position has used the old velocity. Falling from rest, two steps of
    // 0.1 cover 0.049 + 0.098 + 0.049 = 0.196, the same as one step of 0.2.
    p.velocity += m.gravity * seconds;
    p.rotation += p.angularVelocity * seconds;
    const float t = p.age / p.lifetime;
    if (m.colorOverLifetime) {
        p.color = p.startColor * Color::LerpUnclamped(m.colorStart, m.colorEnd, t);
    }
    if (m.sizeOverLifetime) {
        p.size = p.startSize * (m.sizeStart + (m.sizeEnd - m.sizeStart) * t);
    }
}

namespace {

// One pass over the particles with the enabled modules fixed at compile
// time, so the common cases run without per-particle tests of settings.
template <bool kGravity, bool kColor, bool kSize, class Motion>
std::size_t AgeAll(Particle* begin, std::size_t count, const Motion m, float seconds) {
    // Inside this template kGravity is the flag, which hides the vector constant of the same name.
    const Vector3 fall = m.gravity * (0.5f * seconds * seconds);
    const Vector3 gain = m.gravity * seconds;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        Particle& p = begin[i];
        p.age += seconds;
        // Dead particles are skipped and later survivors slide down over them in order: if the
        // second of three dies, the third moves to index 1 and the result is 2.
        if (p.age >= p.lifetime) {
            continue;
        }
        // Has to stay the same motion as Move, which carries newborns through their first partial
        // step.
        p.position += p.velocity * seconds;
        if constexpr (kGravity) {
            p.position += fall;
            p.velocity += gain;
        }
        p.rotation += p.angularVelocity * seconds;
        if constexpr (kColor || kSize) {
            const float t = p.age / p.lifetime;
            if constexpr (kColor) {
                p.color = p.startColor * Color::LerpUnclamped(m.colorStart, m.colorEnd, t);
            }
            if constexpr (kSize) {
                p.size = p.startSize * (m.sizeStart + (m.sizeEnd - m.sizeStart) * t);
            }
        }
        if (kept != i) {
            begin[kept] = p;
        }
        ++kept;
    }
    return kept;
}

template <bool kGravity, bool kColor, class Motion>
std::size_t AgeAllSized(Particle* begin, std::size_t count, const Motion& m, float seconds) {
    return m.sizeOverLifetime ? AgeAll<kGravity, kColor, true>(begin, count, m, seconds)
                              : AgeAll<kGravity, kColor, false>(begin, count, m, seconds);
}

// The motion type is deduced because ParticleSystem::Motion is private and cannot be named here.
template <bool kGravity, class Motion>
std::size_t AgeAllColored(Particle* begin, std::size_t count, const Motion& m, float seconds) {
    return m.colorOverLifetime ? AgeAllSized<kGravity, true>(begin, count, m, seconds)
                               : AgeAllSized<kGravity, false>(begin, count, m, seconds);
}

}  // namespace

void ParticleSystem::Age(const StepFrame& frame, float seconds) {
    const Motion motion = MakeMotion(frame);
    // Together with the colour and size switches this picks one of eight compiled loops, once per
    // step.
    const bool falls = motion.gravity.sqrMagnitude() > 0.0f;
    const std::size_t kept =
        falls ? AgeAllColored<true>(_particles.data(), _particles.size(), motion, seconds)
              : AgeAllColored<false>(_particles.data(), _particles.size(), motion, seconds);
    _particles.resize(kept);
}

void ParticleSystem::EmitOver(const StepFrame& frame, float from, float to, float after) {
    if (!emissionEnabled) {
        return;
    }
    for (const ParticleBurst& burst : bursts) {
        // The half-open range lets a burst on the border between two steps fire once, in the later
        // one.
        if (burst.time >= from && burst.time < to) {
            for (int i = 0; i < burst.count && Spawn(frame, to - burst.time + after); ++i) {
            }
        }
    }
    if (!(rateOverTime > 0.0f)) {
        return;
    }
    const double rate = rateOverTime;
    const double before = _owed;
    // At a rate of 10 with 0.5 owed, a step of 0.1 brings 1.5: one birth is due, 0.05 seconds into
    // the step, and 0.5 is carried on.
    _owed += rate * (to - from);
    // A rate times a frame time such as 10 x 0.1 lands a hair under a whole
    // particle in float; that hair is not a missing particle.
    const double due = std::floor(_owed + 1e-6);
    // A birth granted by the tolerance leaves a tiny negative remainder, which is cut to zero.
    _owed = std::max(0.0, _owed - due);
    // Births that would already be dead at the step's end are skipped
    // unseen, so a huge rate or step cannot spin.
    const double oldest = static_cast<double>(to) + after - Longest(startLifetime);
    // At a rate of 10 with a longest lifetime of 0.5, nothing owed and a step from 0 to 5, births
    // start at number 45 of 50.
    const double first = std::max(1.0, std::ceil(before + (oldest - from) * rate));
    for (double k = first; k <= due; ++k) {
        const double born = from + (k - before) / rate;
        if (!Spawn(frame, static_cast<float>(std::max(0.0, to - born)) + after)) {
            break;
        }
    }
}

bool ParticleSystem::Spawn(const StepFrame& frame, float age) {
    // A negative cap counts as zero. Lowering the cap only blocks births; live particles stay.
    if (particleCount() >= std::clamp(maxParticles, 0, kParticleLimit)) {
        return false;
    }
    Particle p;
    Vector3 direction = Vector3::forward;
    switch (shape) {
        case ParticleShape::None:
            break;
        case ParticleShape::Cone: {
            const Vector2 disc = _random.insideUnitCircle();
            const float angle = Mathf::Clamp(shapeAngle, 0.0f, 90.0f) * Mathf::Deg2Rad;
            p.position = Vector3(disc.x * shapeRadius, disc.y * shapeRadius, 0.0f);
            // The tilt grows from the disc's centre to its rim: at 25 degrees the centre goes
            // straight along +z, the rim leans the full 25 and halfway out about 13.
            direction = Vector3(disc.x * std::sin(angle), disc.y * std::sin(angle), std::cos(angle))
                            .normalized();
            break;
        }
        case ParticleShape::Sphere: {
            const Vector3 inside = _random.insideUnitSphere();
            p.position = inside * shapeRadius;
            // A point this close to the centre gives no dependable direction.
            direction = inside.sqrMagnitude() > 1e-8f ? inside.normalized() : Vector3::forward;
            break;
        }
        case ParticleShape::Box:
            p.position = Vector3(_random.Range(-0.5f, 0.5f) * shapeBoxSize.x,
                                 _random.Range(-0.5f, 0.5f) * shapeBoxSize.y,
                                 _random.Range(-0.5f, 0.5f) * shapeBoxSize.z);
            break;
    }
    p.position = frame.emitter.MultiplyPoint3x4(Vector3::Scale(p.position, frame.shapeScale));
    // Left unnormalised so that the emitter's scale reaches the speed: in world space a start
    // speed of 5 under a scale of 2 becomes 10.
    direction = frame.emitter.MultiplyVector(direction);
    // The order of these draws is part of what a seed reproduces; moving or adding one changes the
    // particles that follow.
    p.lifetime = startLifetime.Pick(_random);
    p.velocity = direction * startSpeed.Pick(_random);
    p.startSize = p.size = startSize.Pick(_random);
    p.rotation = startRotation.Pick(_random);
    p.angularVelocity = angularVelocity.Pick(_random);
    p.startColor = p.color = startColor;
    if (customDataEnabled) {
        p.customData = customData;
    }
    // Dead before the step ends, but still true, since false would tell the caller the system is
    // full. This also keeps zero lifetimes out of the age divisions.
    if (!(p.lifetime > age)) {
        return true;
    }
    p.age = age;
    Move(MakeMotion(frame), p, age);
    _particles.push_back(p);
    return true;
}

}  // namespace orv::engine
