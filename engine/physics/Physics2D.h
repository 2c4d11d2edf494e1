#pragma once
// Overlap queries against the 2D colliders, brute force.

#include <vector>

#include "engine/math/Vector2.h"

namespace orv::engine {

class Collider2D;

class Physics2D {
public:
    static constexpr int DefaultRaycastLayers = ~(1 << 2);
    static constexpr int AllLayers = -1;
    // Whether queries find triggers. Class-wide, as the platform's.
    static inline bool queriesHitTriggers = true;

    // The first collider (in the order they joined) that overlaps the disc,
    // on a layer of layerMask; null when none does.
    static Collider2D* OverlapCircle(const Vector2& point, float radius,
                                     int layerMask = DefaultRaycastLayers);
    // Every such collider, in that order.
    static std::vector<Collider2D*> OverlapCircleAll(const Vector2& point, float radius,
                                                     int layerMask = DefaultRaycastLayers);
};

}  // namespace orv::engine
