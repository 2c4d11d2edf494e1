// The engine's particle systems, clip animations and timeline clips that
// the event components work with.

#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/events/LuaFunctionPlayableAsset.h"

namespace orv {

// Scripts see the quoted names, so a C++ member can be renamed without breaking them as long as
// its string stays.
void BindAnimState(bind::Registry& registry) {
    using engine::Animation;
    using engine::ParticleSystem;
    // The playing state and the time are read-only, so through this class a script changes them by
    // calling Play, Pause or Stop, while the three settings are assigned directly.
    registry.Class<ParticleSystem>("ParticleSystem", "A particle system's playback state.")
        .Property("duration", &ParticleSystem::duration, "Seconds of one cycle.")
        .Property("loop", &ParticleSystem::loop, "Whether it loops.")
        .Property("simulationSpeed", &ParticleSystem::simulationSpeed, "Playback speed factor.")
        .ReadOnly("isPlaying", &ParticleSystem::isPlaying, "Whether it plays.")
        .ReadOnly("isPaused", &ParticleSystem::isPaused, "Whether it is paused.")
        .ReadOnly("isStopped", &ParticleSystem::isStopped, "Whether it is stopped.")
        .ReadOnly("time", &ParticleSystem::time, "Seconds into the current cycle.")
        .Method("Play", &ParticleSystem::Play, "Plays (from the start when stopped).")
        .Method("Pause", &ParticleSystem::Pause, "Pauses, keeping the time.")
        .Method("Stop", &ParticleSystem::Stop, "Stops and rewinds.");
    // isPlaying and IsPlaying differ only in case, which Lua tells apart: the first covers any
    // clip, the second asks about one by name. A bare member pointer works while the method has a
    // single overload; adding another would need a lambda or a cast here.
    registry.Class<Animation>("Animation", "Legacy clip animation.")
        .ReadOnly("isPlaying", &Animation::isPlaying, "Whether any clip plays.")
        .Method("Play", &Animation::Play, "Plays the named clip from the start.")
        .Method("Stop", &Animation::Stop, "Stops and rewinds every clip.")
        .Method("IsPlaying", &Animation::IsPlaying, "Whether the named clip plays.")
        .Method("GetClipCount", &Animation::GetClipCount, "Number of clips.");
    // CompleteDelegate also runs on a pause, so its code cannot take the call as proof that the
    // clip played to its end.
    registry
        .Class<LuaFunctionPlayableAsset>("LuaFunctionPlayableAsset",
                                         "A timeline clip that runs script text.")
        .Property("StartDelegate", &LuaFunctionPlayableAsset::StartDelegate,
                  "Script code run when the clip starts.")
        .Property("CompleteDelegate", &LuaFunctionPlayableAsset::CompleteDelegate,
                  "Script code run when the clip pauses or ends.");
}

}  // namespace orv
