#pragma once
// Scales a particle effect as a whole: sizes, speeds, emitter shapes and
// gravity (the force on the particles) of a system and, when asked, of the
// systems below it; or, by transform, the system object's scale with the
// systems set to follow the hierarchy's scale. Particles already alive
// keep going as they are.

namespace orv::engine {

class ParticleSystem;

struct ParticleScaleOptions {
    bool shape = true;
    bool velocity = true;
    bool velocityLimit = true;
    bool force = true;
};

class ParticleScaler {
public:
    static void Scale(ParticleSystem& system, float scale, bool includeChildren,
                      const ParticleScaleOptions& options = {});
    static void ScaleByTransform(ParticleSystem& system, float scale, bool includeChildren,
                                 const ParticleScaleOptions& options = {});
};

}  // namespace orv::engine
