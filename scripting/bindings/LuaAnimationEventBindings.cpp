/*
 * Lets a script attach a function to the component that receives animation clip events. Writing
 * callback hands the function to SetCallback; reading it gives null, because the reader has no
 * stored function to return.
 */
#include "scripting/bind/LuaRef.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/events/LuaAnimationEvent.h"

namespace orv {

void BindLuaAnimationEvent(bind::Registry& registry) {
    registry.Class<LuaAnimationEvent>("LuaAnimationEvent", "Forwards clip events to a function.")
        .Property(
            "callback", [](const LuaAnimationEvent&) { return nullptr; },
            [](LuaAnimationEvent& e, const bind::LuaFunction& f) { e.SetCallback(f); },
            "Write-only: called with the event name.")
        .Method("AnimationEvent", &LuaAnimationEvent::AnimationEvent,
                "Calls the callback with the name.");
}

}  // namespace orv
