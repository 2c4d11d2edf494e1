#pragma once
// A sound emitter on a scene object. It plays its clip through the audio
// device: short clips from one decoded buffer, long ones (music) streamed in
// small decoded pieces. Its state advances with the frames: the audio phase
// of each frame mixes the frame's duration (real time, so Time.timeScale does
// not change pitch), and `isPlaying` and `time` read what OpenAL has played.
// A non-looping source stops at its clip's end; a looping one wraps `time`.
//
// Positioning: spatialBlend below 0.5 plays plain (centred, no distance
// attenuation); from 0.5 it is placed at the object's world position, heard
// from the active AudioListener, attenuated between minDistance and
// maxDistance. OpenAL positions mono clips only; stereo clips play plain.
//
// The source owns its OpenAL handles; a copy (Instantiate) has the settings
// and no handles. Disabling it stops it. Main thread only.

#include <memory>

#include "engine/assets/AudioClip.h"
#include "engine/scene/Behaviour.h"

namespace orv::engine {

class AudioSource final : public Behaviour {
    ORV_TYPE(AudioSource, Behaviour)
public:
    AudioSource();
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    // Lets scene-object templates set clip, volume, pitch, loop,
    // spatialBlend, minDistance, maxDistance and playOnAwake. Idempotent.
    static void DeclareFields();

    AudioClip* clip() const { return _clip.Get(); }
    // A new clip stops the source.
    void SetClip(AudioClip* clip);
    float volume() const { return _volume; }
    // 0..1.
    void SetVolume(float volume);
    float pitch() const { return _pitch; }
    // Above 0 (smaller values play at the smallest pitch OpenAL takes).
    void SetPitch(float pitch);
    bool loop() const { return _loop; }
    void SetLoop(bool loop);
    float spatialBlend() const { return _spatialBlend; }
    void SetSpatialBlend(float blend);
    float minDistance() const { return _minDistance; }
    void SetMinDistance(float distance);
    float maxDistance() const { return _maxDistance; }
    void SetMaxDistance(float distance);
    // Plays when the object is first activated.
    bool playOnAwake = false;

    // From the start (or from `time` if it was set while stopped). Nothing,
    // with a warning, on a disabled source; nothing without a clip.
    void Play();
    // After `delay` seconds of frames; isPlaying is true while it waits.
    void PlayDelayed(float delay);
    void Pause();
    void UnPause();
    void Stop();
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;
    void SetTime(float seconds);

    // The audio phase: every live source follows its transform, feeds its
    // stream and counts down its delay. `seconds` is the frame's duration.
    static void UpdateAll(float seconds);
    // Refills the streams only (between mixing slices).
    static void FeedStreams();
    // Live sources (for the phase and tests).
    static int LiveCount();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Voice;
    Voice* EnsureVoice();
    void ApplySettings();
    void StartNow();
    // Detaches the clip's samples from the voice (the clip is kept).
    void ReleaseClipData();

    Ref<AudioClip> _clip;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    float _spatialBlend = 0.0f;
    float _minDistance = 1.0f;
    float _maxDistance = 500.0f;
    // Seconds still to wait before a delayed play starts (below 0: none).
    float _delay = -1.0f;
    bool _paused = false;
    float _startTime = 0.0f;
    std::unique_ptr<Voice> _voice;
};

}  // namespace orv::engine
