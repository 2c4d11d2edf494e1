/*
 * Lets a script give a component the table whose functions its life-cycle events call; luaTable
 * can be both read and replaced.
 */
#include "scripting/bindings/Bindings.h"
#include "scripting/events/LuaBehaviourEvent.h"

namespace orv {

void BindLuaBehaviourEvent(bind::Registry& registry) {
    registry.Class<LuaBehaviourEvent>("LuaBehaviourEvent", "Forwards life-cycle events to a table.")
        .Property("luaTable", &LuaBehaviourEvent::luaTable,
                  "The table whose onEnable/start/update/lateUpdate/onDisable/onDestroy run.");
}

}  // namespace orv
