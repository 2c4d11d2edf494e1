#pragma once
// Small operations on particle systems for the scripts.

#include "engine/anim/ParticleSystem.h"
#include "engine/scene/SceneObject.h"

namespace orv {

class ParticleSystemExt {
public:
    static void Loop(engine::ParticleSystem* ps, bool loop);
    // Switches the custom-data module on or off.
    static void SetParticleCustomData(engine::ParticleSystem* ps, bool flag);
    // The live particles of every active system under go (ps is not used).
    static int GetParticleCount(engine::ParticleSystem* ps, engine::SceneObject* go);
};

// Scales a particle effect through the engine's scaling utility with all
// its options on (shape, velocity, velocity limit, force).
class ParticleExt {
public:
    static void Scale(engine::ParticleSystem* particles, float scale, bool includeChildren);
    static void ScaleByTransform(engine::ParticleSystem* particles, float scale,
                                 bool includeChildren);
};

}  // namespace orv
