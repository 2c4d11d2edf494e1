/*
 * Gives Lua the on/off switch that behaviours share.
 */
#include "engine/scene/Behaviour.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindBehaviour(bind::Registry& registry) {
    using engine::Behaviour;
    // The two flags can differ: an enabled behaviour on an inactive object reads enabled as true
    // but isActiveAndEnabled as false.
    registry.Class<Behaviour>("Behaviour", "A component that can be switched off.")
        .Property("enabled", &Behaviour::Enabled, &Behaviour::SetEnabled,
                  "A disabled behaviour gets no frame callbacks.")
        .ReadOnly("isActiveAndEnabled", &Behaviour::IsActiveAndEnabled,
                  "Enabled and on an object active in the hierarchy.");
}

}  // namespace orv
