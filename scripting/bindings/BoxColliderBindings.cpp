/*
 * Lets Lua read and change a collision box's centre and size, both in the object's local units.
 */
#include "engine/physics/BoxCollider.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindBoxCollider(bind::Registry& registry) {
    using engine::BoxCollider;
    // EngineValues.h supplies the conversions for these two vector values.
    registry.Class<BoxCollider>("BoxCollider", "A box in its object's local space.")
        .Property("center", &BoxCollider::center, "The box's centre in local units.")
        .Property("size", &BoxCollider::size, "The box's size in local units.");
}

}  // namespace orv
