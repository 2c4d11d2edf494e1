#pragma once
// Flies an effect from this object toward a target: a launched record
// (WAITING, set by its owner) waits its delay, then the effect is shown,
// restarted and placed here, and moves moveSpeed units per frame straight
// at the target until it is within reach, where it stops and hides. A step
// never passes the target, and an effect already on it stops without a
// direction. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "effects/AnimParticleController.h"
#include "effects/ParticleController.h"
#include "effects/PlayState.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

namespace orv {

// One effect to fly; a plain record held by std::shared_ptr.
struct TrajectoryParticleConfig {
    std::string clipName;
    engine::Ref<ParticleController> particle;
    float delayTime = 0.0f;
    // Distance per frame (not scaled by time).
    float moveSpeed = 0.0f;
    engine::Ref<engine::SceneObject> particleIns;
    PlayState playState = PlayState::STOP;
    // The running delay timer.
    float duration = 0.0f;
};

class TrajectoryParticle : public engine::Behaviour {
    ORV_TYPE(TrajectoryParticle, engine::Behaviour)
public:
    // Within this squared distance the effect has arrived.
    static constexpr float kArrivedSqrDistance = 0.1f;

    TrajectoryParticle() = default;
    // A copy has copies of the records (their run state starts afresh),
    // redirected into the copied tree; nothing is in flight.
    TrajectoryParticle(const TrajectoryParticle& other);

    engine::Ref<AnimParticleController> animParticleController;
    std::vector<std::shared_ptr<TrajectoryParticleConfig>> particles;
    engine::Ref<ParticleController> currentParticle;
    engine::Ref<engine::SceneObject> effect;
    std::shared_ptr<TrajectoryParticleConfig> effectParticleConfig;
    engine::Ref<engine::SceneObject> target;

    ParticleController* GetParticle() const { return currentParticle.Get(); }
    void UpdateParicle(float dt);
    void TrajectoryToTarget();
    void SetEffectParticleConfig(engine::SceneObject* effectObject,
                                 std::shared_ptr<TrajectoryParticleConfig> config);

protected:
    void Start() override;
    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace orv
