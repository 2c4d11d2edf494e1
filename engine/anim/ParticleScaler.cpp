/*
 * Resizes particle effects in two ways: Scale multiplies the systems' own settings, while
 * ScaleByTransform scales the object's transform and makes the systems follow the hierarchy. Both
 * change stored values, so repeated calls add up: 2 and then 3 gives 6 times the start.
 */
#include "engine/anim/ParticleScaler.h"

#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv::engine {

namespace {

std::vector<ParticleSystem*> Reached(ParticleSystem& system, bool includeChildren) {
    if (!includeChildren) {
        return {&system};
    }
    // Needs the system to be attached to a scene object; without includeChildren that object is
    // not looked at.
    return system.GetSceneObject()->GetComponentsInChildren<ParticleSystem>(true);
}

void ScaleRange(ParticleRange& range, float scale) {
    range.min *= scale;
    range.max *= scale;
}

}  // namespace

void ParticleScaler::Scale(ParticleSystem& system, float scale, bool includeChildren,
                           const ParticleScaleOptions& options) {
    for (ParticleSystem* each : Reached(system, includeChildren)) {
        // Size is scaled whatever the options say; they only switch the other groups.
        ScaleRange(each->startSize, scale);
        if (options.velocity) {
            ScaleRange(each->startSpeed, scale);
        }
        if (options.force) {
            each->gravityModifier *= scale;
        }
        if (options.shape) {
            each->shapeRadius *= scale;
            each->shapeBoxSize = each->shapeBoxSize * scale;
        }
        // The engine's systems have no velocity limit module to scale.
    }
}

void ParticleScaler::ScaleByTransform(ParticleSystem& system, float scale, bool includeChildren,
                                      const ParticleScaleOptions& options) {
    (void)options;
    Transform* transform = system.GetSceneObject()->GetTransform();
    // Scaled once, on the system's own object, and not per system reached: scaling the children's
    // transforms too would multiply the factor down the hierarchy.
    transform->SetLocalScale(transform->LocalScale() * scale);
    for (ParticleSystem* each : Reached(system, includeChildren)) {
        each->scalingMode = ParticleScalingMode::Hierarchy;
    }
}

}  // namespace orv::engine
