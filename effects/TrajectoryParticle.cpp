/*
 * Drives one launched record through waiting, flight and arrival. SetEffectParticleConfig hands
 * over the effect object and its record; UpdateParicle then counts down the delay and passes each
 * flying frame to TrajectoryToTarget. The record's playState carries the phase between them, so a
 * record that is neither WAITING nor PLAYING is left alone.
 */
#include "effects/TrajectoryParticle.h"

#include <algorithm>

#include "engine/Time.h"

namespace orv {

TrajectoryParticle::TrajectoryParticle(const TrajectoryParticle& other)
    : Behaviour(other),
      animParticleController(other.animParticleController),
      currentParticle(other.currentParticle),
      effect(other.effect),
      target(other.target) {
    // Records are copied one by one, because with shared pointers remapping the copy would also
    // redirect the original's references. Null entries keep their place, so indexes match.
    particles.reserve(other.particles.size());
    for (const auto& config : other.particles) {
        if (!config) {
            particles.push_back(nullptr);
            continue;
        }
        auto copy = std::make_shared<TrajectoryParticleConfig>();
        copy->clipName = config->clipName;
        copy->particle = config->particle;
        copy->delayTime = config->delayTime;
        copy->moveSpeed = config->moveSpeed;
        copy->particleIns = config->particleIns;
        particles.push_back(std::move(copy));
    }
}

void TrajectoryParticle::RemapReferences(const engine::CloneMap& map) {
    animParticleController = map.Remap(animParticleController);
    currentParticle = map.Remap(currentParticle);
    effect = map.Remap(effect);
    target = map.Remap(target);
    for (const auto& config : particles) {
        if (config) {
            config->particle = map.Remap(config->particle);
            config->particleIns = map.Remap(config->particleIns);
        }
    }
}

void TrajectoryParticle::Start() {
    if (!target) {
        target = engine::SceneObject::Find("target");
    }
}

void TrajectoryParticle::Update() {
    UpdateParicle(engine::Time::deltaTime);
}

void TrajectoryParticle::SetEffectParticleConfig(engine::SceneObject* effectObject,
                                                 std::shared_ptr<TrajectoryParticleConfig> config) {
    effect = effectObject;
    effectParticleConfig = std::move(config);
}

void TrajectoryParticle::UpdateParicle(float dt) {
    // A copy: restarting the effect may run callbacks that replace it.
    std::shared_ptr<TrajectoryParticleConfig> config = effectParticleConfig;
    if (!config) {
        return;
    }
    if (config->playState == PlayState::WAITING) {
        config->duration -= dt;
        if (config->duration <= 0.0f) {
            // The delay is reloaded for the next launch; the current one counted down from
            // whatever duration the record held.
            config->duration = config->delayTime;
            config->playState = PlayState::PLAYING;
            if (engine::SceneObject* object = effect.Get()) {
                object->SetActive(true);
                ParticleController* controller = object->GetComponent<ParticleController>();
                // A controller on the effect object itself comes first; the record's own is the
                // fallback.
                if (!controller) {
                    controller = config->particle.Get();
                }
                if (controller) {
                    controller->Restart();
                }
                object->GetTransform()->SetPosition(GetSceneObject()->GetTransform()->Position());
            }
        }
    }
    // Not an else branch: a record whose delay has just run out makes its first move in the same
    // frame.
    if (config->playState == PlayState::PLAYING) {
        TrajectoryToTarget();
    }
}

void TrajectoryParticle::TrajectoryToTarget() {
    std::shared_ptr<TrajectoryParticleConfig> config = effectParticleConfig;
    engine::SceneObject* object = effect.Get();
    engine::SceneObject* goal = target.Get();
    if (!config || !object || !goal) {
        return;
    }
    engine::Transform* moved = object->GetTransform();
    const engine::Vector3 d = goal->GetTransform()->Position() - moved->Position();
    const float distance = d.magnitude();
    // Never past the target, and no direction from a zero-length offset.
    if (distance > 0.0f) {
        // With moveSpeed 3 and 10 units left, the effect moves by 0.3 of d; with 2 left, the step
        // is cut to 2 and it lands on the target. A negative speed counts as 0.
        const float step = std::min(std::max(config->moveSpeed, 0.0f), distance);
        moved->SetPosition(moved->Position() + d * (step / distance));
    }
    // d was measured before this frame's move, so an effect that lands from further out stays
    // visible until the next frame. Squared 0.1 is a distance of about 0.32.
    if (d.sqrMagnitude() < kArrivedSqrDistance) {
        config->playState = PlayState::STOP;
        object->SetActive(false);
    }
}

}  // namespace orv
