/*
 * Finds the nearest 3D collider along a ray by testing the whole list, filtered by state, trigger
 * setting and layer. Each hit shortens the reach for the colliders after it.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"

namespace orv::engine {

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask,
                                           QueryTriggerInteraction triggers) {
    const bool withTriggers =
        triggers == QueryTriggerInteraction::Collide ||
        (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    std::optional<RaycastHit> nearest;
    RaycastHit hit;
    for (const Collider* collider : Collider::All()) {
        if (!collider->Queryable() || (collider->isTrigger && !withTriggers)) {
            continue;
        }
        const int layer = collider->GetSceneObject()->Layer();
        // Layer 2 gives bit 4, which DefaultRaycastLayers leaves clear, so such an object is
        // skipped by default.
        if ((layerMask & (1 << layer)) == 0) {
            continue;
        }
        const float limit = nearest ? nearest->distance : maxDistance;
        // The strict comparison keeps the collider that joined first when two are equally far.
        if (collider->Raycast(ray, limit, hit) && (!nearest || hit.distance < nearest->distance)) {
            nearest = hit;
        }
    }
    return nearest;
}

}  // namespace orv::engine
