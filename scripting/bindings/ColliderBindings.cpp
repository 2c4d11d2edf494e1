/*
 * Exposes the base collider to scripts, routing the on/off switch through Enabled and SetEnabled
 * so that the engine's setter runs, while isTrigger is bound directly to its field.
 */
#include "engine/physics/Collider.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindCollider(bind::Registry& registry) {
    using engine::Collider;
    registry.Class<Collider>("Collider", "A shape that physics queries find.")
        .Property(
            "enabled", [](const Collider& c) { return c.Enabled(); },
            [](Collider& c, bool on) { c.SetEnabled(on); }, "Whether queries find it.")
        .Property("isTrigger", &Collider::isTrigger,
                  "A trigger: found only by queries that include triggers.");
}

}  // namespace orv
