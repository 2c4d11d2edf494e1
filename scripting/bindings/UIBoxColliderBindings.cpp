/*
 * Binds a touch area that has no widget: scripts set its centre and size in local units, while
 * Contains takes its point in world space.
 */
#include "scripting/bindings/ToolkitBindings.h"
#include "toolkit/UIBoxCollider.h"

namespace orv {

void BindUIBoxCollider(bind::Registry& registry) {
    using toolkit::UIBoxCollider;
    registry.Class<UIBoxCollider>("UIBoxCollider", "A touch target without a widget.")
        .Property("center", &UIBoxCollider::center, "Centre in local units.")
        .Property("size", &UIBoxCollider::size, "Size in local units.")
        .Method("Contains", &UIBoxCollider::Contains, "Whether a world point falls inside.");
}

}  // namespace orv
