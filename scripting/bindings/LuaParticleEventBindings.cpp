/*
 * Exposes the component that times an effect and calls a script function when it finishes.
 */
#include "scripting/bindings/Bindings.h"
#include "scripting/events/LuaParticleEvent.h"

namespace orv {

void BindLuaParticleEvent(bind::Registry& registry) {
    // Writing complete stores the function and re-arms the component, while reading it gives null,
    // so a script that needs the function later must keep its own reference. Leave mTotalTime at 0
    // to have the length worked out; a value set by hand is in seconds.
    registry.Class<LuaParticleEvent>("LuaParticleEvent", "Reports when an effect has finished.")
        .Property("isUseUI", &LuaParticleEvent::isUseUI, "Whether the effect lives in the UI.")
        .Property("UnscaledTime", &LuaParticleEvent::UnscaledTime,
                  "Counts real time instead of game time.")
        .Property("mTotalTime", &LuaParticleEvent::mTotalTime,
                  "The effect's length in seconds; 0 works it out at first activation.")
        .Property(
            "complete", [](const LuaParticleEvent&) { return nullptr; },
            [](LuaParticleEvent& e, const bind::LuaFunction& f) { e.SetComplete(f); },
            "Write-only: called with the effect's object when it completes; re-arms it.")
        .Method("Execute", &LuaParticleEvent::Execute, "Calls the completion callback now.")
        .Method("Pause", &LuaParticleEvent::Pause, "Pauses or resumes the count.")
        .Method("Reset", &LuaParticleEvent::Reset, "Restarts the count.")
        .Method("UpdateSpeed", &LuaParticleEvent::UpdateSpeed, "Sets the speed factor.");
}

}  // namespace orv
