// The music slots: PlayBGM, the transitions between the two slots, the
// mute by sound, the system volumes and their ramps.
#include <algorithm>
#include <cmath>

#include "audio/AudioManager.h"

namespace orv {

using engine::AudioSource;

void AudioManager::PlayMusicSlot(ClipInfo& slot) {
    StartSlot(slot, MusicFormula(slot));
}

// Stops the slot, drops its clip and gives the clip back.
void AudioManager::StopMusicSlot(ClipInfo& slot) {
    if (AudioSource* source = slot.Au.Get()) {
        source->Stop();
        source->SetClip(nullptr);
    }
    // UnloadBGM also blanks the slot's Path, so afterwards HasPath is false and the slot counts as
    // empty.
    slot.Clip = nullptr;
    UnloadBGM(slot.index);
}

void AudioManager::PlayBGM(const std::string& path, bool loop, bool force, float volume0) {
    if (path.empty()) {
        // The swap turns the playing piece into the other slot, the one FADE_OUT works on. The new
        // current slot ends without a path, so a second empty request skips the swap and does not
        // bring the fading piece back.
        if (CurrentBGM().HasPath()) {
            _bgmIndex = 1 - _bgmIndex;
            if (AudioSource* source = CurrentBGM().Au.Get()) {
                source->Pause();
                source->SetClip(nullptr);
            }
            CurrentBGM().Clip = nullptr;
        }
        UnloadBGM(_bgmIndex);
        _bgmChangeState = BGMChangeState::FADE_OUT;
        _fadeTime = 0.0f;
        return;
    }
    if (!MusicOn() && !force) {
        if (HasClip(CurrentBGM())) {
            StopMusicSlot(CurrentBGM());
        }
        return;
    }
    if (CurrentBGM().Path == path && HasClip(CurrentBGM())) {
        AudioSource* source = CurrentBGM().Au.Get();
        if (!source->isPlaying()) {
            source->SetLoop(loop);
            source->Play();
            source->SetVolume(MusicFormula(CurrentBGM()));
        }
        return;
    }
    // Loaded before either slot is touched, so a failed load leaves the present music as it is.
    engine::AudioClip* clip = LoadAudioClip(path);
    if (!clip) {
        return;
    }
    bool forced = false;
    // In NONE and FADE_IN the current slot holds the piece being heard, so the slots swap and that
    // piece becomes the one to go. In FADE_OUT and EMPTY the current slot is the one in waiting,
    // so the new piece takes its place while the other finishes. A mute by sound also swaps, and
    // sets forced to skip the fade-out.
    switch (_bgmChangeState) {
        case BGMChangeState::EMPTY_BY_SOUND:
        case BGMChangeState::FADE_IN_BY_SOUND:
            forced = true;
            [[fallthrough]];
        case BGMChangeState::NONE:
        case BGMChangeState::FADE_IN:
            _bgmIndex = 1 - _bgmIndex;
            break;
        case BGMChangeState::FADE_OUT:
        case BGMChangeState::EMPTY:
        case BGMChangeState::FADE_CHANGE_BY_BATTLE:
            break;
    }
    ClipInfo& current = CurrentBGM();
    // The clip it held is given back before the slot takes the new one.
    if (!_bgmHeld[_bgmIndex].empty()) {
        if (AudioSource* source = current.Au.Get()) {
            source->Stop();
        }
        UnloadBGM(_bgmIndex);
    }
    // Set after UnloadBGM, which clears this entry and the slot's Path.
    _bgmHeld[_bgmIndex] = path;
    current.Clip = clip;
    current.Loop = loop;
    current.Volume = volume0;
    current.PanLevel = 0.0f;
    current.Path = path;
    PlayMusicSlot(current);

    ClipInfo& other = OtherBGM();
    AudioSource* otherSource = other.Au.Get();
    const bool otherHasClip = HasClip(other);
    const bool otherPlaying = otherSource && otherSource->isPlaying();
    // Both halves together mean: not forced, and the other slot is not sounding. With nothing to
    // fade out, the new piece simply plays on and the state is left alone.
    if ((otherHasClip && !otherPlaying && !forced) || (!otherHasClip && !forced)) {
        return;
    }
    if (AudioSource* source = current.Au.Get()) {
        // The new piece waits here, already started, until the EMPTY state resumes it.
        source->Pause();
    }
    // A piece still fading in is cut, not faded out: FADE_OUT starts from full volume, so a piece
    // at a third of its volume would first jump up.
    if (forced || _bgmChangeState == BGMChangeState::FADE_IN) {
        _bgmChangeState = BGMChangeState::EMPTY;
        _fadeTime = 0.0f;
    } else {
        _bgmChangeState = other.HasPath() ? BGMChangeState::FADE_OUT : BGMChangeState::FADE_IN;
    }
}

void AudioManager::SetBGMVolume(float volume) {
    ClipInfo& current = CurrentBGM();
    if (!current.HasPath()) {
        return;
    }
    current.Volume = volume;
    // During a transition the source is left alone, since a write here would break into the fade
    // or mute; the stored Volume is used by later volume calculations.
    if (_bgmChangeState == BGMChangeState::NONE) {
        if (AudioSource* source = current.Au.Get()) {
            source->SetVolume(MusicFormula(current));
        }
    }
}

void AudioManager::SwitchMusic(bool on) {
    ClipInfo& current = CurrentBGM();
    if (on) {
        if (HasClip(current)) {
            current.Au->Play();
        } else if (current.HasPath()) {
            PlayBGM(*current.Path, true, false, 1.0f);
        }
        return;
    }
    // Clips and paths stay in both slots, so switching on again can restart the current piece.
    for (auto& slot : _bgmSources) {
        if (AudioSource* source = slot->Au.Get()) {
            source->Stop();
        }
    }
}

void AudioManager::SetSystemVolume(float music, float sfx) {
    if (music != _systemMusicVolume) {
        _fadeStep = music - _systemMusicVolume;
        _systemMusicVolume = music;
        _bgmChangeState = BGMChangeState::FADE_CHANGE_BY_BATTLE;
        _fadeTime = 0.0f;
    }
    if (sfx != _systemSfxVolume) {
        _fadeSfxTime = 0.0f;
        _fadeSfxStep = sfx - _systemSfxVolume;
        _systemSfxVolume = sfx;
    }
}

// Moves the music state on by one frame. _fadeTime holds the seconds spent in the present state
// and returns to 0 when a timed state ends. A change of piece runs FADE_OUT, EMPTY, FADE_IN, NONE;
// without a next piece, EMPTY goes straight to NONE.
void AudioManager::UpdateTransition(float dt) {
    // The effect ramp runs whether or not the music is in a transition, so
    // a change of the effect volume alone takes effect too.
    UpdateEffectRamp(dt);
    ClipInfo& current = CurrentBGM();
    ClipInfo& other = OtherBGM();
    AudioSource* currentSource = current.Au.Get();
    AudioSource* otherSource = other.Au.Get();
    switch (_bgmChangeState) {
        case BGMChangeState::NONE:
            break;
        case BGMChangeState::FADE_OUT:
            if (_fadeTime < 1.0f) {
                if (otherSource) {
                    otherSource->SetVolume(MusicFormula(other) * std::max(0.0f, 1.0f - _fadeTime));
                }
                _fadeTime += dt;
            } else {
                _bgmChangeState = BGMChangeState::EMPTY;
                _fadeTime = 0.0f;
                if (otherSource) {
                    otherSource->SetVolume(0.0f);
                }
            }
            break;
        case BGMChangeState::EMPTY:
            if (otherSource) {
                otherSource->SetVolume(0.0f);
            }
            if (_fadeTime < 0.5f) {
                _fadeTime += dt;
            } else {
                _bgmChangeState =
                    current.HasPath() ? BGMChangeState::FADE_IN : BGMChangeState::NONE;
                StopMusicSlot(other);
                _fadeTime = 0.0f;
                if (MusicOn() && current.HasPath() && currentSource) {
                    // PlayBGM started this source at its full volume before pausing it, so it is
                    // silenced first to avoid a loud burst. Play covers a source that UnPause does
                    // not bring back.
                    currentSource->SetVolume(0.0f);
                    currentSource->UnPause();
                    if (!currentSource->isPlaying()) {
                        currentSource->Play();
                    }
                }
            }
            break;
        case BGMChangeState::FADE_IN:
        case BGMChangeState::FADE_IN_BY_SOUND:
            if (_fadeTime < 3.0f) {
                if (currentSource) {
                    currentSource->SetVolume(MusicFormula(current) *
                                             std::min(1.0f, _fadeTime / 3.0f));
                }
                _fadeTime += dt;
            } else {
                if (currentSource) {
                    currentSource->SetVolume(MusicFormula(current));
                }
                _bgmChangeState = BGMChangeState::NONE;
                _fadeTime = 0.0f;
            }
            break;
        case BGMChangeState::EMPTY_BY_SOUND:
            if (currentSource) {
                currentSource->SetVolume(0.0f);
            }
            // Any busy effect restarts the half second, not just the STOP_BGM one that caused the
            // mute.
            if (_playSFXCount > 0) {
                _fadeTime = 0.0f;
            } else if (_fadeTime < 0.5f) {
                _fadeTime += dt;
            } else {
                _bgmChangeState = BGMChangeState::FADE_IN_BY_SOUND;
                _fadeTime = 0.0f;
                // The source may be paused by PlayBGM or have ended during the mute; it starts at
                // volume 0 and the fade-in raises it.
                if (currentSource && !currentSource->isPlaying() && MusicOn()) {
                    currentSource->Play();
                }
            }
            break;
        case BGMChangeState::FADE_CHANGE_BY_BATTLE:
            if (_fadeTime < 1.0f) {
                if (currentSource) {
                    // _systemMusicVolume is already the target, so the rest of the step is taken
                    // off it: from 1.0 to 0.4 the step is -0.6, giving 1.0 at 0 s, 0.7 at 0.5 s
                    // and 0.4 at 1 s.
                    currentSource->SetVolume(current.Volume * MusicVolume() *
                                             (_systemMusicVolume - (1.0f - _fadeTime) * _fadeStep));
                }
                _fadeTime += dt;
            } else {
                if (currentSource) {
                    currentSource->SetVolume(MusicFormula(current));
                }
                _bgmChangeState = BGMChangeState::NONE;
                _fadeTime = 0.0f;
            }
            break;
    }
}

void AudioManager::UpdateEffectRamp(float dt) {
    // A step of about 0 means no ramp is running. Before the slots are built the step is kept, so
    // the ramp waits for them.
    if (std::fabs(_fadeSfxStep) <= 0.0001f || !_sfxLoaded) {
        return;
    }
    auto sounding = [](const ClipInfo& slot) {
        AudioSource* source = slot.Au.Get();
        return source && source->clip() && (source->isPlaying() || slot.IsPause);
    };
    if (_fadeSfxTime < 1.0f) {
        const float level = _systemSfxVolume - (1.0f - _fadeSfxTime) * _fadeSfxStep;
        for (auto& slot : _sfxSources) {
            // Slots with IgnoreSysVolume keep their volume during the ramp; the final pass below
            // sets the sounding slots through EffectFormula.
            if (!slot->IgnoreSysVolume && sounding(*slot)) {
                slot->Au->SetVolume(slot->Volume * level * SoundVolume());
            }
        }
        _fadeSfxTime += dt;
        return;
    }
    for (auto& slot : _sfxSources) {
        if (sounding(*slot)) {
            slot->Au->SetVolume(EffectFormula(*slot));
        }
    }
    _fadeSfxTime = 0.0f;
    // Ends the ramp; with the step left in place it would run again from the start.
    _fadeSfxStep = 0.0f;
}

}  // namespace orv
