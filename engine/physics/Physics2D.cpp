/*
 * Answers disc overlap queries by walking the 2D colliders in the order they joined. Both queries
 * share one filter and differ only in stopping at the first match or collecting them all.
 */
#include "engine/physics/Physics2D.h"

#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneObject.h"

namespace orv::engine {

namespace {

// Queryable has to come first: it is false without a scene object, so the layer is read only when
// there is one.
bool Candidate(const Collider2D& collider, int layerMask) {
    return collider.Queryable() && (!collider.isTrigger || Physics2D::queriesHitTriggers) &&
           (layerMask & (1 << collider.GetSceneObject()->Layer())) != 0;
}

}  // namespace

Collider2D* Physics2D::OverlapCircle(const Vector2& point, float radius, int layerMask) {
    for (Collider2D* collider : Collider2D::All()) {
        if (Candidate(*collider, layerMask) && collider->OverlapsCircle(point, radius)) {
            return collider;
        }
    }
    return nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(const Vector2& point, float radius,
                                                     int layerMask) {
    std::vector<Collider2D*> found;
    for (Collider2D* collider : Collider2D::All()) {
        if (Candidate(*collider, layerMask) && collider->OverlapsCircle(point, radius)) {
            found.push_back(collider);
        }
    }
    return found;
}

}  // namespace orv::engine
