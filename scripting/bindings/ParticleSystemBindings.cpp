#include "engine/anim/ParticleSystem.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

using engine::ParticleSystem;

void BindParticleSystem(bind::Registry& registry) {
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
}

}  // namespace orv
