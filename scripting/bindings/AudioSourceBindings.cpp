/*
 * Exposes AudioSource to scripts. Nearly all writable properties read a field but write through a
 * setter, so an assignment runs the component's own handling; playOnAwake alone is written
 * straight to its field.
 */
#include "engine/audio/AudioSource.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

using engine::AudioClip;
using engine::AudioSource;

void BindAudioSource(bind::Registry& registry) {
    // Assigning a new clip stops the source, so scripts set clip first and call Play afterwards.
    // Play begins at the start, so only UnPause resumes a paused sound where it was. A delayed
    // start already counts as playing: after PlayDelayed(2), isPlaying reads true during the two
    // silent seconds.
    registry.Class<AudioSource>("AudioSource", "A sound emitter on a scene object.")
        .Property(
            "clip", &AudioSource::clip, [](AudioSource& s, AudioClip* c) { s.SetClip(c); },
            "The clip it plays; a new one stops it.")
        .Property("volume", &AudioSource::volume, &AudioSource::SetVolume, "Volume, 0..1.")
        .Property("pitch", &AudioSource::pitch, &AudioSource::SetPitch, "Playback speed factor.")
        .Property("loop", &AudioSource::loop, &AudioSource::SetLoop, "Whether it repeats.")
        .Property("spatialBlend", &AudioSource::spatialBlend, &AudioSource::SetSpatialBlend,
                  "0 plays plain, 1 places it at the object in 3D.")
        .Property("minDistance", &AudioSource::minDistance, &AudioSource::SetMinDistance,
                  "Distance within which it is heard at full volume.")
        .Property("maxDistance", &AudioSource::maxDistance, &AudioSource::SetMaxDistance,
                  "Distance beyond which it gets no quieter.")
        .Property("playOnAwake", &AudioSource::playOnAwake, "Plays when the object activates.")
        .Property("time", &AudioSource::time, &AudioSource::SetTime, "Seconds into the clip.")
        .ReadOnly("isPlaying", &AudioSource::isPlaying, "Playing or waiting for a delayed start.")
        .Method("Play", &AudioSource::Play, "Plays from the start.")
        .Method("PlayDelayed", &AudioSource::PlayDelayed, "Plays after a delay in seconds.")
        .Method("Pause", &AudioSource::Pause, "Pauses, keeping the time.")
        .Method("UnPause", &AudioSource::UnPause, "Goes on after a pause.")
        .Method("Stop", &AudioSource::Stop, "Stops.");
}

}  // namespace orv
