/*
 * Registers both script event components in one call: the life-cycle one with its table and the
 * animation one with its callback.
 */
#include "scripting/bindings/Bindings.h"
#include "scripting/events/LuaAnimationEvent.h"
#include "scripting/events/LuaBehaviourEvent.h"

namespace orv {

// The class names and members match those in BindLuaBehaviourEvent and BindLuaAnimationEvent, so a
// change to either class's script interface has to be made in both places.
void BindLuaEvents(bind::Registry& registry) {
    registry.Class<LuaBehaviourEvent>("LuaBehaviourEvent", "Forwards life-cycle events to a table.")
        .Property("luaTable", &LuaBehaviourEvent::luaTable,
                  "The table whose onEnable/start/update/lateUpdate/onDisable/onDestroy run.");
    registry.Class<LuaAnimationEvent>("LuaAnimationEvent", "Forwards clip events to a function.")
        .Property(
            "callback", [](const LuaAnimationEvent&) { return nullptr; },
            [](LuaAnimationEvent& e, const bind::LuaFunction& f) { e.SetCallback(f); },
            "Write-only: called with the event name.")
        .Method("AnimationEvent", &LuaAnimationEvent::AnimationEvent,
                "Calls the callback with the name.");
}

}  // namespace orv
