// The effect slots: choosing and evicting, playing, the duplicate rule,
// stopping and fade-out jobs, ducking the music, pitches, clip loading.
#include <cmath>

#include "audio/AudioManager.h"
#include "engine/Time.h"
#include "res/ResManager.h"
#include "res/loader/AssetLoader.h"

namespace orv {

using engine::AudioSource;

namespace {

// A request made by a script rather than handed out by GetEmptyAudioInfo.
void CopyRequest(const ClipInfo& from, ClipInfo& to) {
    // The slot keeps its own index, Au and refTimes, so a copied request plays on the slot's
    // source and counts on in the slot's tickets.
    to.Clip = from.Clip;
    to.Priority = from.Priority;
    to.Volume = from.Volume;
    to.Pitch = from.Pitch;
    to.PanLevel = from.PanLevel;
    to.Loop = from.Loop;
    to.DelaySecond = from.DelaySecond;
    to.Type = from.Type;
    to.PlayObj = from.PlayObj;
    to.Position = from.Position;
    to.IsPause = from.IsPause;
    to.Path = from.Path;
    to.IgnoreSysVolume = from.IgnoreSysVolume;
}

}  // namespace

engine::AudioClip* AudioManager::LoadAudioClip(const std::string& path) {
    if (!ResManager::IsLocalAsset(path)) {
        // Fetched in the background; the sound is skipped this time.
        ResManager::TryLoadAsset(path, {});
        return nullptr;
    }
    // The callback writes this local through a reference, so the code relies on it running before
    // LoadAsset returns. On success the loader reference stays taken, and the caller records it in
    // _sfxHeld or _bgmHeld.
    engine::AudioClip* clip = nullptr;
    ResManager::LoadAsset<engine::AudioClip>(
        path,
        [&clip](bool success, engine::Object* obj, const std::shared_ptr<AbstractLoader>& loader) {
            clip = success ? engine::Cast<engine::AudioClip>(obj) : nullptr;
            if (!clip && loader) {
                loader->Release();
            }
        });
    return clip;
}

// Clearing held makes a second call release nothing. Path becomes an empty string, which HasPath
// treats like no path; slot.Clip is left to the caller.
void AudioManager::ReleaseClip(ClipInfo& slot, std::string& held) {
    if (!held.empty()) {
        if (auto loader = AbstractLoader::GetCacheLoader<AssetLoader>(
                held, engine::AudioClip::StaticType())) {
            loader->Release();
        }
        held.clear();
    }
    slot.Path = std::string();
}

void AudioManager::UnloadSFX(int index) {
    if (_sfxLoaded && index >= 0 && index < kSfxCount) {
        ReleaseClip(*_sfxSources[index], _sfxHeld[index]);
    }
}

void AudioManager::UnloadBGM(int index) {
    ReleaseClip(*_bgmSources[index & 1], _bgmHeld[index & 1]);
}

void AudioManager::DelSFXClip(int index) {
    ClipInfo& slot = *_sfxSources[index];
    if (AudioSource* source = slot.Au.Get()) {
        source->SetClip(nullptr);
    }
    _sfxIndexes[index] = 0;
    UnloadSFX(index);
}

// Searches one round from _poolIndex and takes the first free slot. If all are busy, the highest
// Priority is evicted, and among equals the one played longest: of priority 0 at 2 s, 0 at 5 s and
// 10 at 0.1 s, the 10 goes. The choice stays in _poolIndex, where PlaySFX expects it. The slots
// must be built, which both callers check.
int AudioManager::GetEmptyIndex() {
    const int first = _poolIndex;
    int victim = 0;
    int victimPriority = 0;
    float victimTime = 0.0f;
    bool found = false;
    do {
        if (_sfxIndexes[_poolIndex] == 0) {
            found = true;
            break;
        }
        const ClipInfo& slot = *_sfxSources[_poolIndex];
        const AudioSource* source = slot.Au.Get();
        const float played = source ? source->time() : 0.0f;
        if (slot.Priority > victimPriority ||
            (slot.Priority == victimPriority && played > victimTime)) {
            victim = _poolIndex;
            victimPriority = slot.Priority;
            victimTime = played;
        }
        _poolIndex = (_poolIndex + 1) % kSfxCount;
    } while (_poolIndex != first);
    if (!found) {
        DelSFXClip(victim);
        // After a full round _poolIndex is back where it began, so it has to be moved to the
        // evicted slot.
        _poolIndex = victim;
    }
    ClipInfo& chosen = *_sfxSources[_poolIndex];
    // A slot freed by the end of its play still holds its clip's loader
    // reference: give it back before the request is cleared.
    UnloadSFX(_poolIndex);
    chosen.Clear();
    return _poolIndex;
}

std::shared_ptr<ClipInfo> AudioManager::GetEmptyAudioInfo() {
    if (!SoundOn() || !_sfxLoaded) {
        return nullptr;
    }
    // The slot stays marked free until it is played, so a second call before PlaySFX clears and
    // hands out the same one.
    return _sfxSources[GetEmptyIndex()];
}

// A request with a positive delay is never a duplicate. Others are compared by clip if they carry
// one, else by path: a match at 0.2 s blocks the request, one at 0.35 s does not.
bool AudioManager::IsClipPlaying(const ClipInfo& ci) const {
    if (ci.DelaySecond && *ci.DelaySecond > 0.0f) {
        return false;
    }
    engine::AudioClip* clip = ci.Clip.Get();
    for (const auto& slot : _sfxSources) {
        const AudioSource* source = slot->Au.Get();
        if (!source || !source->isPlaying() || source->time() >= DuplicateSeconds) {
            continue;
        }
        if (clip ? slot->Clip.Get() == clip : (ci.HasPath() && slot->Path == ci.Path)) {
            return true;
        }
    }
    return false;
}

// Has to run before StartSlot, which passes PanLevel to the source. The request's own PanLevel is
// overwritten here, and PlayObj wins when Position is set too.
void AudioManager::AttachAudioSound(ClipInfo& slot) {
    AudioSource* source = slot.Au.Get();
    if (engine::Transform* follow = slot.PlayObj.Get()) {
        if (source) {
            source->GetTransform()->SetPosition(follow->Position());
        }
        slot.PanLevel = 1.0f;
    } else if (slot.Position) {
        if (source) {
            source->GetTransform()->SetPosition(*slot.Position);
        }
        slot.PanLevel = 1.0f;
    } else {
        slot.PanLevel = 0.0f;
    }
}

// Music and effects start a slot the same way; only their volume formula differs.
void AudioManager::StartSlot(ClipInfo& slot, float volume) {
    AudioSource* source = slot.Au.Get();
    if (!source) {
        return;
    }
    if (source->isPlaying()) {
        source->Stop();
    }
    source->SetLoop(slot.Loop);
    source->SetVolume(volume);
    source->SetPitch(slot.Pitch);
    source->SetClip(slot.Clip.Get());
    source->SetSpatialBlend(slot.PanLevel);
    source->SetEnabled(true);
    if (slot.DelaySecond) {
        source->PlayDelayed(*slot.DelaySecond);
    } else {
        source->Play();
    }
}

void AudioManager::PlayAudio(ClipInfo& slot) {
    StartSlot(slot, EffectFormula(slot));
}

int AudioManager::PlaySFX(const std::shared_ptr<ClipInfo>& audioInfo) {
    if (!audioInfo || !SoundOn() || !_sfxLoaded) {
        return -1;
    }
    if (!audioInfo->Clip && !audioInfo->HasPath()) {
        return -1;
    }
    if (!audioInfo->Loop && IsClipPlaying(*audioInfo)) {
        return -1;
    }
    ClipInfo& slot = *_sfxSources[_poolIndex];
    if (audioInfo.get() != &slot) {
        // UnloadSFX blanks the slot's Path, so it must come before the copy or the new request
        // would lose its path.
        UnloadSFX(_poolIndex);
        CopyRequest(*audioInfo, slot);
    }
    if (!slot.Clip) {
        // Path can be dereferenced because a request with neither clip nor path was refused above.
        // If the load fails, the ticket count and _poolIndex stay as they were.
        slot.Clip = LoadAudioClip(*slot.Path);
        if (!slot.Clip) {
            return -1;
        }
        // Recorded only for a clip loaded here; one supplied by the caller brings no loader
        // reference to give back.
        _sfxHeld[_poolIndex] = *slot.Path;
    }
    AttachAudioSound(slot);
    _sfxIndexes[_poolIndex] = 1;
    // Counting before the play makes the new count its ticket: 4 becomes 5, and once the slot
    // plays again as 6, StopSFX with ticket 5 does nothing.
    ++slot.refTimes;
    PlayAudio(slot);
    ChangeDuckingState(slot.Type);
    _poolIndex = (_poolIndex + 1) % kSfxCount;
    return slot.refTimes;
}

void AudioManager::StopSFX(const std::shared_ptr<ClipInfo>& ci, int refTime, bool fadeOut) {
    if (!ci || !_sfxLoaded) {
        return;
    }
    for (int i = 0; i < kSfxCount; ++i) {
        const ClipInfo& slot = *_sfxSources[i];
        const AudioSource* source = slot.Au.Get();
        if (&slot == ci.get() && slot.refTimes == refTime && source && source->isPlaying()) {
            StopSFX(i, fadeOut);
            return;
        }
    }
}

void AudioManager::StopSFX(int index, bool fadeOut) {
    if (!_sfxLoaded || index < 0 || index >= kSfxCount) {
        return;
    }
    ClipInfo& slot = *_sfxSources[index];
    AudioSource* source = slot.Au.Get();
    if (!source || !source->clip() || !(source->isPlaying() || slot.IsPause)) {
        return;
    }
    // CountPlaying frees the slot once its source is silent and IsPause is false; a pause mark
    // left set would keep it busy.
    slot.IsPause = false;
    if (fadeOut) {
        AddCloseQueue(index);
    } else {
        source->Stop();
    }
}

engine::AudioSource* AudioManager::PlayUISFX(engine::AudioClip* audioClip) {
    // A missing clip is refused before a slot is chosen, so it evicts nothing.
    if (!SoundOn() || !_sfxLoaded || !audioClip) {
        return nullptr;
    }
    const int index = GetEmptyIndex();
    ClipInfo& slot = *_sfxSources[index];
    _sfxIndexes[index] = 1;
    slot.Path = std::string();
    slot.Clip = audioClip;
    slot.Pitch = 1.0f;
    // GetEmptyIndex reset PanLevel to 1 and AttachAudioSound is not called here, so without this
    // line the sound would be placed in 3D.
    slot.PanLevel = 0.0f;
    slot.Volume = 1.0f;
    slot.Loop = false;
    slot.Priority = 0;
    PlayAudio(slot);
    ChangeDuckingState(slot.Type);
    _poolIndex = (_poolIndex + 1) % kSfxCount;
    return slot.Au.Get();
}

// Jobs are taken in turn, 1, 2, 3, 0, so a fifth fade-out reuses the job of the first.
void AudioManager::AddCloseQueue(int index) {
    ++_closeQueueIndex;
    AudioCloseQueue& job = _closeQueues[static_cast<unsigned>(_closeQueueIndex) % kCloseQueueCount];
    job.Start(index, _sfxSources[index]->Au.Get(), CloseFadeSeconds);
}

void AudioManager::ChangeDuckingState(int type) {
    if (type != SoundType::STOP_BGM) {
        return;
    }
    // Any change between two pieces is broken off by dropping the other slot. The current slot
    // keeps its clip and path, so UpdateTransition can hold it at volume 0 and later fade it back
    // in.
    _fadeTime = 0.0f;
    ClipInfo& other = OtherBGM();
    if (other.Au) {
        StopMusicSlot(other);
    }
    _bgmChangeState = BGMChangeState::EMPTY_BY_SOUND;
}

void AudioManager::CountPlaying() {
    _playSFXCount = 0;
    if (!_sfxLoaded) {
        return;
    }
    for (int i = 0; i < kSfxCount; ++i) {
        if (_sfxIndexes[i] == 0) {
            continue;
        }
        ClipInfo& slot = *_sfxSources[i];
        AudioSource* source = slot.Au.Get();
        if (!source) {
            continue;
        }
        if (source->isPlaying() || slot.IsPause) {
            if (engine::Transform* follow = slot.PlayObj.Get()) {
                source->GetTransform()->SetPosition(follow->Position());
            }
            // Paused slots count too, so they also hold off the music's return after a mute by
            // sound.
            ++_playSFXCount;
        } else {
            // GetEmptyIndex goes by this mark, not by the source. The clip and its loader
            // reference stay until the slot is chosen again.
            _sfxIndexes[i] = 0;
        }
    }
}

void AudioManager::ApplyTimeScale() {
    const float timeScale = engine::Time::timeScale;
    if (timeScale == _timeScale) {
        return;
    }
    _timeScale = timeScale;
    UpdateAudioPitch();
}

void AudioManager::UpdateAudioPitch() {
    if (!_sfxLoaded) {
        return;
    }
    for (int i = 0; i < kSfxCount; ++i) {
        if (_sfxIndexes[i] == 1) {
            if (AudioSource* source = _sfxSources[i]->Au.Get()) {
                source->SetPitch(_sfxSources[i]->Pitch * _timeScale);
            }
        }
    }
}

void AudioManager::setBattleAudioSpeed(float speed) {
    if (std::fabs(speed - _battleSpeed) <= 0.001f) {
        return;
    }
    _battleSpeed = speed;
    for (int i = 0; _sfxLoaded && i < kSfxCount; ++i) {
        if (_sfxIndexes[i] == 1) {
            if (AudioSource* source = _sfxSources[i]->Au.Get()) {
                // Worked out from the slot's stored Pitch, not the source's present one, so
                // repeated changes do not pile up: Pitch 1.2 at speed 1.5 and time scale 0.5 gives
                // 0.9.
                source->SetPitch(_sfxSources[i]->Pitch * _battleSpeed * engine::Time::timeScale);
            }
        }
    }
}

}  // namespace orv
