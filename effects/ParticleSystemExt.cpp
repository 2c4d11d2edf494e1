/*
 * Static helpers that switch settings on a particle system, add up live particles below an object
 * and hand scaling over to the engine. A null system makes the setters and the scalers do nothing,
 * and a null root counts as 0.
 */
#include "effects/ParticleSystemExt.h"

#include "engine/anim/ParticleScaler.h"

namespace orv {

void ParticleSystemExt::Loop(engine::ParticleSystem* ps, bool loop) {
    if (ps) {
        ps->loop = loop;
    }
}

void ParticleSystemExt::SetParticleCustomData(engine::ParticleSystem* ps, bool flag) {
    if (ps) {
        ps->customDataEnabled = flag;
    }
}

int ParticleSystemExt::GetParticleCount(engine::ParticleSystem*, engine::SceneObject* go) {
    if (!go) {
        return 0;
    }
    int count = 0;
    for (engine::ParticleSystem* system :
         go->GetComponentsInChildren<engine::ParticleSystem>(false)) {
        // A system that is found but not active and enabled adds nothing: 10 and 20 live particles
        // beside a disabled system give 30.
        if (system->IsActiveAndEnabled()) {
            count += system->particleCount();
        }
    }
    return count;
}

void ParticleExt::Scale(engine::ParticleSystem* particles, float scale, bool includeChildren) {
    if (particles) {
        engine::ParticleScaler::Scale(*particles, scale, includeChildren);
    }
}

void ParticleExt::ScaleByTransform(engine::ParticleSystem* particles, float scale,
                                   bool includeChildren) {
    if (particles) {
        engine::ParticleScaler::ScaleByTransform(*particles, scale, includeChildren);
    }
}

}  // namespace orv
