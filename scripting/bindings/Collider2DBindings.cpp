/*
 * Registers the 2D collider base and its box and circle shapes for scripts. The switch, trigger
 * flag and offset are bound once on the base, and each shape adds only its own extent.
 */
#include "engine/physics/Collider2D.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindCollider2D(bind::Registry& registry) {
    using engine::BoxCollider2D;
    using engine::CircleCollider2D;
    using engine::Collider2D;
    // Writing enabled goes through SetEnabled, so the engine's setter runs, while isTrigger and
    // offset are stored straight into their fields.
    registry.Class<Collider2D>("Collider2D", "A shape in the x-y plane for 2D queries.")
        .Property(
            "enabled", [](const Collider2D& c) { return c.Enabled(); },
            [](Collider2D& c, bool on) { c.SetEnabled(on); }, "Whether queries find it.")
        .Property("isTrigger", &Collider2D::isTrigger, "A trigger collider.")
        .Property("offset", &Collider2D::offset, "The shape's centre in local units.");
    registry.Class<BoxCollider2D>("BoxCollider2D", "A rectangle in the x-y plane.")
        .Property("size", &BoxCollider2D::size, "Its width and height in local units.");
    registry.Class<CircleCollider2D>("CircleCollider2D", "A disc in the x-y plane.")
        .Property("radius", &CircleCollider2D::radius, "Its radius in local units.");
}

}  // namespace orv
