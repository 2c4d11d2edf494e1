// Ray queries for the scripts: Physics.Raycast(ray, maxDistance, layerMask)
// returns the hit as a table, or nil.

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv::bind {

// Describes RaycastHit to the binding layer so that a hit can be returned to a script as a table.
// The specialization has to stand before BindPhysics, because it must be declared before the first
// use that would instantiate the general template.
template <>
struct ValueTraits<engine::RaycastHit> {
    using T = engine::RaycastHit;
    static constexpr const char* Name = "RaycastHit";
    // The strings are the keys a script reads from the hit, so renaming one breaks scripts even
    // though the C++ still compiles.
    static constexpr auto Fields =
        std::make_tuple(MakeField("collider", &T::collider), MakeField("point", &T::point),
                        MakeField("normal", &T::normal), MakeField("distance", &T::distance));
};

}  // namespace orv::bind

namespace orv {

void BindPhysics(bind::Registry& registry) {
    using engine::Physics;
    using engine::QueryTriggerInteraction;
    using engine::Ray;
    registry.Enum("QueryTriggerInteraction", "Whether a query finds trigger colliders.")
        .Value("UseGlobal", static_cast<int>(QueryTriggerInteraction::UseGlobal))
        .Value("Ignore", static_cast<int>(QueryTriggerInteraction::Ignore))
        .Value("Collide", static_cast<int>(QueryTriggerInteraction::Collide));
    // The two switches are read and written through lambdas on the C++ statics, so a script sees
    // changes made by the engine as well.
    registry.StaticClass("Physics", "Queries against the 3D colliders.")
        .Static(
            "Raycast",
            [](const Ray& ray, std::optional<float> maxDistance, std::optional<int> layerMask,
               std::optional<int> triggers) {
                // Omitted arguments mean an unlimited distance, the default layers and a trigger
                // mode of 0, so that default depends on which enumerator has the value 0.
                // Arguments go by position: Raycast(ray, 50) limits the distance alone, and a
                // script that wants to pass a mask gives a distance before it.
                return Physics::Raycast(
                    ray, maxDistance.value_or(std::numeric_limits<float>::infinity()),
                    layerMask.value_or(Physics::DefaultRaycastLayers),
                    static_cast<QueryTriggerInteraction>(triggers.value_or(0)));
            },
            "The nearest hit {collider, point, normal, distance} within maxDistance on the "
            "layers of layerMask, or nil.")
        .StaticProperty(
            "queriesHitTriggers", [] { return Physics::queriesHitTriggers; },
            [](bool on) { Physics::queriesHitTriggers = on; },
            "Whether queries find triggers unless told otherwise.")
        .StaticProperty(
            "autoSimulation", [] { return Physics::autoSimulation; },
            [](bool on) { Physics::autoSimulation = on; },
            "Whether the engine steps the physics world by itself.")
        .Constant("DefaultRaycastLayers", Physics::DefaultRaycastLayers,
                  "The mask of every layer but Ignore Raycast.")
        .Constant("AllLayers", Physics::AllLayers, "The mask of every layer.");
}

}  // namespace orv
