#pragma once
// Scene queries against the 3D colliders. Brute force over every collider:
// battle scenes hold tens of them, so a broad phase would cost more to keep
// than it saves.

#include <limits>
#include <optional>

#include "engine/math/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace orv::engine {

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

class Physics {
public:
    // Every layer but "Ignore Raycast" (layer 2).
    static constexpr int DefaultRaycastLayers = ~(1 << 2);
    static constexpr int AllLayers = -1;
    // Whether UseGlobal queries find triggers. Class-wide, as the platform's.
    static inline bool queriesHitTriggers = true;
    // Whether the engine steps the physics world by itself each fixed step.
    // Class-wide, as the platform's; effects that need it switch it on.
    static inline bool autoSimulation = true;

    // The nearest collider the ray enters within maxDistance, on a layer of
    // layerMask; nullopt when there is none.
    static std::optional<RaycastHit> Raycast(
        const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace orv::engine
