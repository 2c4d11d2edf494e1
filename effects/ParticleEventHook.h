#pragma once
// What an effect controller needs of the script particle-event component,
// which lives in the scripting layer above: it can be switched on and off
// (a behaviour) and told the effect's speed.

#include "engine/scene/Behaviour.h"

namespace orv {

class ParticleEventHook : public engine::Behaviour {
    ORV_TYPE(ParticleEventHook, engine::Behaviour)
public:
    ParticleEventHook() = default;
    ParticleEventHook(const ParticleEventHook& other) = default;

    virtual void UpdateSpeed(float speed) = 0;
};

}  // namespace orv
