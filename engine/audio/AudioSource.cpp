/*
 * Plays clips through one OpenAL source per AudioSource, made at the first play. Settings live in
 * the fields and are pushed to the voice when it exists, so they can be set before any sound.
 * StartNow chooses between a shared buffer and a stream; UpdateAll then runs each frame to count
 * down delays, follow transforms and feed streams, and FeedStreams runs again between mixing
 * slices. Whether a source waits, plays or is paused follows from _delay, _paused and the voice
 * together.
 */
#include "engine/audio/AudioSource.h"

#include <AL/al.h>

#include <algorithm>
#include <vector>

#include "engine/Console.h"
#include "engine/Format.h"
#include "engine/assets/ComponentFields.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/ClipBuffers.h"
#include "engine/audio/ClipStream.h"
#include "engine/scene/Transform.h"

namespace orv::engine {

namespace {

// OpenAL takes pitches above 0 only.
constexpr float kSmallestPitch = 0.0001f;

// Raw pointers to the existing sources: each constructor adds its object and the destructor takes
// it out, so the static update methods can reach them all.
std::vector<AudioSource*>& Live() {
    static std::vector<AudioSource*> live;
    return live;
}

// Goes through the setter rather than the field, so template values are clamped as script values
// are. A value that does not read as a float returns false and leaves the source unchanged.
template <class Setter>
void DeclareFloat(const char* name, Setter set) {
    ComponentFields::Declare(AudioSource::StaticType(), name,
                             [set](Component& c, const FieldReader& value) {
                                 float v = 0;
                                 if (!value.Read(v)) {
                                     return false;
                                 }
                                 set(static_cast<AudioSource&>(c), v);
                                 return true;
                             });
}

}  // namespace

// The OpenAL side of a source. It holds either a shared buffer or a stream once a clip has been
// started, and copying is disabled because two owners would delete the same id.
struct AudioSource::Voice {
    ALuint id = 0;
    std::shared_ptr<ClipBuffer> buffer;
    std::unique_ptr<ClipStream> stream;
    // A streamed play that has not reached its end or been stopped.
    bool streaming = false;

    Voice() { alGenSources(1, &id); }
    // The stream goes first, while the source id it was given still exists. The buffer is detached
    // before the members are destroyed, because OpenAL refuses to delete a buffer that a source
    // still uses.
    ~Voice() {
        stream.reset();
        alSourceStop(id);
        alSourcei(id, AL_BUFFER, 0);
        alDeleteSources(1, &id);
    }
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;
};

AudioSource::AudioSource() {
    Live().push_back(this);
}

// Delay, pause, start time and voice are left at their defaults, so a copy of a playing source
// starts out stopped.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      playOnAwake(other.playOnAwake),
      _clip(other._clip),
      _volume(other._volume),
      _pitch(other._pitch),
      _loop(other._loop),
      _spatialBlend(other._spatialBlend),
      _minDistance(other._minDistance),
      _maxDistance(other._maxDistance) {
    Live().push_back(this);
}

AudioSource::~AudioSource() {
    std::erase(Live(), this);
}

void AudioSource::DeclareFields() {
    // The static's initializer runs once, which makes repeated calls harmless.
    static const bool declared = [] {
        ComponentFields::Declare("clip", &AudioSource::_clip);
        ComponentFields::Declare("loop", &AudioSource::_loop);
        ComponentFields::Declare("playOnAwake", &AudioSource::playOnAwake);
        DeclareFloat("volume", [](AudioSource& s, float v) { s.SetVolume(v); });
        DeclareFloat("pitch", [](AudioSource& s, float v) { s.SetPitch(v); });
        DeclareFloat("spatialBlend", [](AudioSource& s, float v) { s.SetSpatialBlend(v); });
        DeclareFloat("minDistance", [](AudioSource& s, float v) { s.SetMinDistance(v); });
        DeclareFloat("maxDistance", [](AudioSource& s, float v) { s.SetMaxDistance(v); });
        return true;
    }();
    (void)declared;
}

int AudioSource::LiveCount() {
    return static_cast<int>(Live().size());
}

// Null when no audio device can start; callers treat that as nothing to play. A new voice gets the
// stored settings at once.
AudioSource::Voice* AudioSource::EnsureVoice() {
    if (!_voice && AudioDevice::Start()) {
        _voice = std::make_unique<Voice>();
        ApplySettings();
    }
    return _voice.get();
}

void AudioSource::ApplySettings() {
    if (!_voice) {
        return;
    }
    const ALuint id = _voice->id;
    alSourcef(id, AL_GAIN, _volume);
    alSourcef(id, AL_PITCH, std::max(_pitch, kSmallestPitch));
    alSourcef(id, AL_REFERENCE_DISTANCE, _minDistance);
    alSourcef(id, AL_MAX_DISTANCE, _maxDistance);
    // A stream loops by what it queues. AL_LOOPING would replay the queued pieces, and they would
    // never count as processed and be refilled.
    alSourcei(id, AL_LOOPING, _loop && !_voice->stream ? AL_TRUE : AL_FALSE);
    if (_voice->stream) {
        _voice->stream->SetLoop(_loop);
    }
    const bool placed = _spatialBlend >= 0.5f;
    // A relative source at (0, 0, 0) sits on the listener itself, which gives the centred sound
    // without attenuation.
    alSourcei(id, AL_SOURCE_RELATIVE, placed ? AL_FALSE : AL_TRUE);
    if (placed) {
        if (Transform* transform = GetTransform()) {
            // OpenAL is right-handed: z points the other way.
            const Vector3 p = transform->Position();
            alSource3f(id, AL_POSITION, p.x, p.y, -p.z);
        }
    } else {
        alSource3f(id, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
}

void AudioSource::SetClip(AudioClip* clip) {
    if (_clip == clip) {
        return;
    }
    // Stopped before the buffer is detached, since OpenAL rejects a change of AL_BUFFER on a
    // playing or paused source.
    Stop();
    _clip = clip;
    _startTime = 0.0f;
    ReleaseClipData();
}

// Expects a stopped source. The source lets go of the buffer before our reference does, as that
// reference may be the last one and delete it.
void AudioSource::ReleaseClipData() {
    if (_voice) {
        _voice->stream.reset();
        alSourcei(_voice->id, AL_BUFFER, 0);
        _voice->buffer.reset();
    }
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    if (_voice) {
        alSourcef(_voice->id, AL_GAIN, _volume);
    }
}

void AudioSource::SetPitch(float pitch) {
    // The field keeps the value as given and only the voice gets the lower bound: a pitch of -1
    // reads back as -1 and plays at 0.0001.
    _pitch = pitch;
    if (_voice) {
        alSourcef(_voice->id, AL_PITCH, std::max(_pitch, kSmallestPitch));
    }
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    ApplySettings();
}

void AudioSource::SetSpatialBlend(float blend) {
    _spatialBlend = std::clamp(blend, 0.0f, 1.0f);
    ApplySettings();
}

void AudioSource::SetMinDistance(float distance) {
    _minDistance = std::max(distance, 0.0f);
    ApplySettings();
}

void AudioSource::SetMaxDistance(float distance) {
    _maxDistance = std::max(distance, 0.0f);
    ApplySettings();
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Console::LogWarning(Format("AudioSource {0}: cannot play a disabled audio source", Name()));
        return;
    }
    // Cancels a delayed play still waiting, so the clip does not start a second time when the
    // delay runs out.
    _delay = -1.0f;
    _paused = false;
    StartNow();
}

void AudioSource::PlayDelayed(float delay) {
    if (delay <= 0.0f) {
        Play();
        return;
    }
    if (!IsActiveAndEnabled()) {
        Console::LogWarning(Format("AudioSource {0}: cannot play a disabled audio source", Name()));
        return;
    }
    // Whatever was playing stops now, not when the delay ends. _startTime is kept, so a time set
    // earlier still applies.
    if (_voice) {
        alSourceStop(_voice->id);
        _voice->streaming = false;
    }
    _paused = false;
    _delay = delay;
}

// Shared by Play and by UpdateAll when a delay runs out. It restarts a source that is already
// playing, and leaves it silent when the clip, the voice or its samples are not to be had.
void AudioSource::StartNow() {
    AudioClip* clip = _clip.Get();
    Voice* voice = clip ? EnsureVoice() : nullptr;
    if (!voice) {
        return;
    }
    alSourceStop(voice->id);
    voice->streaming = false;
    const float start = std::clamp(_startTime, 0.0f, clip->Length());
    // Used up by this play, so the next one begins at 0 unless SetTime is called again.
    _startTime = 0.0f;
    if (clip->Length() > ClipBuffers::kStreamSeconds) {
        // A stream left from an earlier play belongs to the same clip, because SetClip drops it,
        // so it is only restarted. A new one needs the static buffer detached first: OpenAL does
        // not queue onto a source that has one.
        if (!voice->stream) {
            alSourcei(voice->id, AL_BUFFER, 0);
            voice->buffer.reset();
            voice->stream = std::make_unique<ClipStream>(voice->id, *clip);
        }
        if (!voice->stream->Restart(start, _loop)) {
            return;
        }
        voice->streaming = true;
    } else {
        voice->stream.reset();
        // Chosen at each play: a converted clip has its own buffer for loops.
        voice->buffer = ClipBuffers::Get(*clip, _loop);
        if (!voice->buffer) {
            return;
        }
        alSourcei(voice->id, AL_BUFFER, static_cast<ALint>(voice->buffer->Id()));
        // Stretch is buffer seconds per clip second, so clip time is multiplied on the way in and
        // divided in time().
        alSourcef(voice->id, AL_SEC_OFFSET, static_cast<float>(start * voice->buffer->Stretch()));
    }
    // Has to follow the choice above, because the looping flag depends on whether a stream is in
    // use.
    ApplySettings();
    alSourcePlay(voice->id);
}

void AudioSource::Pause() {
    if (_paused) {
        return;
    }
    // A waiting play can be paused too: UpdateAll leaves _delay alone while _paused is set.
    if (_delay >= 0.0f || isPlaying()) {
        _paused = true;
        if (_voice) {
            alSourcePause(_voice->id);
        }
    }
}

void AudioSource::UnPause() {
    if (!_paused) {
        return;
    }
    _paused = false;
    if (_voice) {
        ALint state = AL_STOPPED;
        alGetSourcei(_voice->id, AL_SOURCE_STATE, &state);
        // Only a voice that was really paused resumes. For a paused delay the voice is stopped,
        // and clearing _paused is enough to let the countdown go on.
        if (state == AL_PAUSED) {
            alSourcePlay(_voice->id);
        }
    }
}

void AudioSource::Stop() {
    _delay = -1.0f;
    _paused = false;
    if (_voice) {
        alSourceStop(_voice->id);
        _voice->streaming = false;
    }
}

bool AudioSource::isPlaying() const {
    if (_paused) {
        return false;
    }
    if (_delay >= 0.0f) {
        return true;
    }
    if (!_voice) {
        return false;
    }
    // The flag decides, not OpenAL's state, since a source whose queue runs dry reads as stopped
    // even when the clip has more to come.
    if (_voice->stream) {
        return _voice->streaming;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(_voice->id, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

float AudioSource::time() const {
    if (!_voice || _delay >= 0.0f) {
        return _startTime;
    }
    if (_voice->stream) {
        return _voice->streaming || _paused ? _voice->stream->Time() : _startTime;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(_voice->id, AL_SOURCE_STATE, &state);
    // A stopped source reports the time its next play will start from.
    if (state != AL_PLAYING && state != AL_PAUSED) {
        return _startTime;
    }
    ALfloat seconds = 0.0f;
    alGetSourcef(_voice->id, AL_SEC_OFFSET, &seconds);
    return _voice->buffer ? static_cast<float>(seconds / _voice->buffer->Stretch()) : seconds;
}

void AudioSource::SetTime(float seconds) {
    AudioClip* clip = _clip.Get();
    const float length = clip ? clip->Length() : 0.0f;
    seconds = std::clamp(seconds, 0.0f, length);
    // Stopped or still waiting: the time is stored for StartNow. Without a clip the length is 0,
    // so 0 is stored.
    if (!_voice || !(isPlaying() || _paused) || _delay >= 0.0f) {
        _startTime = seconds;
        return;
    }
    if (_voice->stream) {
        const bool paused = _paused;
        _voice->stream->Restart(seconds, _loop);
        // Played even when paused, then paused again, so that the source ends up in AL_PAUSED, the
        // state UnPause looks for.
        alSourcePlay(_voice->id);
        if (paused) {
            alSourcePause(_voice->id);
        }
        return;
    }
    const double stretch = _voice->buffer ? _voice->buffer->Stretch() : 1.0;
    alSourcef(_voice->id, AL_SEC_OFFSET, static_cast<float>(seconds * stretch));
}

void AudioSource::OnEnable() {
    if (playOnAwake && _clip) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::UpdateAll(float seconds) {
    // Copied: a delayed play that starts may make a voice, nothing more, but
    // a script hook could still add sources.
    const std::vector<AudioSource*> live = Live();
    for (AudioSource* source : live) {
        Voice* voice = source->_voice.get();
        if (voice && (voice->buffer || voice->stream) && !source->_clip) {
            // Its clip was destroyed (an unloaded bundle takes its clips):
            // it falls silent instead of playing on from the device's copy.
            source->Stop();
            source->ReleaseClipData();
        }
        if (source->_delay >= 0.0f && !source->_paused) {
            // Starts in the frame that brings the delay to 0 or below: 0.05 s with frames of 0.02
            // s goes 0.03, 0.01, -0.01 and starts in the third. The overshoot is dropped.
            source->_delay -= seconds;
            if (source->_delay <= 0.0f) {
                source->_delay = -1.0f;
                source->StartNow();
            }
        }
        // ApplySettings places the source only when a setting changes or a play starts; a moving
        // object needs it each frame.
        if (source->_voice && source->_spatialBlend >= 0.5f) {
            if (Transform* transform = source->GetTransform()) {
                const Vector3 p = transform->Position();
                alSource3f(source->_voice->id, AL_POSITION, p.x, p.y, -p.z);
            }
        }
    }
    FeedStreams();
}

void AudioSource::FeedStreams() {
    for (AudioSource* source : Live()) {
        Voice* voice = source->_voice.get();
        if (voice && voice->stream && voice->streaming) {
            // Feed's result becomes the flag that isPlaying reads, so a stream that has ended is
            // no longer fed or reported as playing.
            voice->streaming = voice->stream->Feed(!source->_paused);
        }
    }
}

}  // namespace orv::engine
