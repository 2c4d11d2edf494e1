#pragma once
// The parts of a projectile effect that a restart shows again at once
// (its controller's InitState calls SetActiveImmediate(true)).

#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

namespace orv {

class ParticleProjectileFadeOut : public engine::Behaviour {
    ORV_TYPE(ParticleProjectileFadeOut, engine::Behaviour)
public:
    ParticleProjectileFadeOut() = default;
    ParticleProjectileFadeOut(const ParticleProjectileFadeOut& other) = default;

    // Authored; not read here.
    float FadeOutTime = 0.0f;
    std::vector<engine::Ref<engine::SceneObject>> HideImmediate;

    void SetActiveImmediate(bool visible);

protected:
    void RemapReferences(const engine::CloneMap& map) override {
        for (auto& object : HideImmediate) {
            object = map.Remap(object);
        }
    }
};

}  // namespace orv
