/*
 * Exposes the 2D overlap queries and their trigger switch to scripts as a static class, with
 * wrappers that let a script omit the layer mask.
 */
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindPhysics2D(bind::Registry& registry) {
    using engine::Physics2D;
    using engine::Vector2;
    registry.StaticClass("Physics2D", "Overlap queries against the 2D colliders.")
        .Static(
            "OverlapCircle",
            [](const Vector2& point, float radius, std::optional<int> layerMask) {
                // The default mask applies only when the argument is omitted; an explicit 0 is a
                // present value and is passed on as it is.
                return Physics2D::OverlapCircle(
                    point, radius, layerMask.value_or(Physics2D::DefaultRaycastLayers));
            },
            "The first collider overlapping the disc on the layers of layerMask, or nil.")
        .Static(
            "OverlapCircleAll",
            [](const Vector2& point, float radius, std::optional<int> layerMask) {
                // Uses the same default mask as OverlapCircle, so both calls search the same
                // layers when none are given.
                return Physics2D::OverlapCircleAll(
                    point, radius, layerMask.value_or(Physics2D::DefaultRaycastLayers));
            },
            "Every collider overlapping the disc on the layers of layerMask.")
        .StaticProperty(
            "queriesHitTriggers", [] { return Physics2D::queriesHitTriggers; },
            [](bool on) { Physics2D::queriesHitTriggers = on; }, "Whether queries find triggers.");
}

}  // namespace orv
