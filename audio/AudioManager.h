#pragma once
// The game's music and sound effects. Music has two slots, so one piece
// fades out while the next waits and fades in; effects share a fixed pool
// of twenty slots with priorities, per-play tickets, 3D placement that
// follows a moving object, suppression of a sound started twice within
// 0.3 s, and fade-out jobs. A STOP_BGM effect mutes the music until effects
// have been quiet for half a second. Two system volumes (music, effects)
// glide to new values over a second; the user's switches and volumes are
// persisted settings (AudioSettings).
//
// Created on first use with its holder object "AudioController" (kept
// across scene loads); LoadSFXObj builds the effect slots; the resource
// module calls Update every frame and Reset at restart. Clips come from the
// resource facade: a clip loaded from a slot's Path holds one loader
// reference, given back when the slot lets the clip go. Main thread only.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "audio/AudioCloseQueue.h"
#include "audio/AudioSettings.h"
#include "audio/AudioTypes.h"
#include "audio/ClipInfo.h"
#include "core/app/Managers.h"
#include "engine/scene/SceneObject.h"

namespace orv {

class AudioManager {
public:
    static constexpr int kSfxCount = 20;
    static constexpr int kCloseQueueCount = 4;
    static constexpr const char* SfxTemplatePath = "Templates/Audio/SFX";
    static constexpr float DuplicateSeconds = 0.3f;
    static constexpr float CloseFadeSeconds = 1.5f;

    // The manager, created on first use (needs a running player).
    static AudioManager* Instance();
    static std::shared_ptr<AudioManager> SharedInstance();
    // The manager if it exists; never creates one.
    static AudioManager* Existing() { return _instance.get(); }
    // Stops and releases everything, destroys the holder and forgets the
    // manager; the next Instance makes a new one.
    static void Reset();
    // The manager slot of the application's run order: its Run loads the
    // effect slots.
    static IManager& RunSlot();

    AudioManager();
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // Builds the twenty effect slots from "Templates/Audio/SFX" (a plain
    // emitter when the game has no such template). Again: nothing.
    void LoadSFXObj();
    void LoadSFXInEdit() {}
    // The per-frame work: transitions and ramps, slot counting and 3D
    // following, fade-out jobs, time-scale pitch.
    void Update();

    // ---- settings ----------------------------------------------------------
    bool MusicOn() { return _settings.MusicOn(); }
    // Also plays or stops the music at once.
    void SetMusicOn(bool on);
    float MusicVolume() { return _settings.MusicVolume(); }
    // Clamped to 0..1; both music slots follow at once.
    void SetMusicVolume(float volume);
    bool SoundOn() { return _settings.SoundOn(); }
    // Only stored: playing effects go on.
    void SetSoundOn(bool on) { _settings.SetSoundOn(on); }
    float SoundVolume() { return _settings.SoundVolume(); }
    // Clamped to 0..1.
    void SetSoundVolume(float volume);

    // ---- music -------------------------------------------------------------
    // An empty path fades the music out and unloads it.
    void PlayBGM(const std::string& path, bool loop, bool force, float volume0);
    void SetBGMVolume(float volume);
    void SetSystemVolume(float music, float sfx);

    // ---- effects -----------------------------------------------------------
    // The slot for the next effect, cleared; null when sound is off or the
    // slots are not built. Fill it and pass it to PlaySFX at once.
    std::shared_ptr<ClipInfo> GetEmptyAudioInfo();
    // The ticket of the play, or -1 when nothing was played. A request that
    // is not the slot GetEmptyAudioInfo handed out is copied into that slot.
    int PlaySFX(const std::shared_ptr<ClipInfo>& audioInfo);
    // Stops the play of that slot object and ticket if it still plays.
    void StopSFX(const std::shared_ptr<ClipInfo>& ci, int refTime, bool fadeOut);
    // By slot number; numbers outside 0..19 are ignored.
    void StopSFX(int index, bool fadeOut);
    // A user-interface sound: the slot's source, or null (sound off, no clip).
    engine::AudioSource* PlayUISFX(engine::AudioClip* audioClip);
    void UpdateAudioPitch();
    void setBattleAudioSpeed(float speed);

    // ---- state (scripts' inspection, tests) --------------------------------
    BGMChangeState ChangeState() const { return _bgmChangeState; }
    int BGMIndex() const { return _bgmIndex; }
    int PoolIndex() const { return _poolIndex; }
    int PlaySFXCount() const { return _playSFXCount; }
    float SystemMusicVolume() const { return _systemMusicVolume; }
    float SystemSfxVolume() const { return _systemSfxVolume; }
    float BattleSpeed() const { return _battleSpeed; }
    const std::shared_ptr<ClipInfo>& BGMSlot(int i) const { return _bgmSources[i & 1]; }
    // Null before LoadSFXObj and for numbers outside 0..19.
    std::shared_ptr<ClipInfo> SFXSlot(int index) const;
    bool IsSlotBusy(int index) const;
    engine::SceneObject* Holder() const { return _audioController.Get(); }

private:
    ClipInfo& CurrentBGM() { return *_bgmSources[_bgmIndex]; }
    ClipInfo& OtherBGM() { return *_bgmSources[1 - _bgmIndex]; }
    float MusicFormula(const ClipInfo& slot);
    float EffectFormula(const ClipInfo& slot);
    static bool HasClip(const ClipInfo& slot);

    // Music (AudioManagerMusic.cpp).
    void PlayMusicSlot(ClipInfo& slot);
    void StopMusicSlot(ClipInfo& slot);
    void SwitchMusic(bool on);
    void UpdateTransition(float dt);
    void UpdateEffectRamp(float dt);

    // Effects (AudioManagerEffects.cpp).
    int GetEmptyIndex();
    bool IsClipPlaying(const ClipInfo& ci) const;
    void PlayAudio(ClipInfo& slot);
    void StartSlot(ClipInfo& slot, float volume);
    void AttachAudioSound(ClipInfo& slot);
    void ChangeDuckingState(int type);
    void AddCloseQueue(int index);
    void DelSFXClip(int index);
    void UnloadSFX(int index);
    void UnloadBGM(int index);
    void CountPlaying();
    void ApplyTimeScale();
    engine::AudioClip* LoadAudioClip(const std::string& path);
    // Gives back the loader reference the slot took for its clip, if any.
    static void ReleaseClip(ClipInfo& slot, std::string& held);

    // Shared: a script may hold the manager past a reset (it is then inert).
    static inline std::shared_ptr<AudioManager> _instance;

    engine::Ref<engine::SceneObject> _audioController;
    std::array<std::shared_ptr<ClipInfo>, 2> _bgmSources;
    std::array<std::shared_ptr<ClipInfo>, kSfxCount> _sfxSources;
    std::array<AudioCloseQueue, kCloseQueueCount> _closeQueues;
    int _bgmIndex = 0;
    int _poolIndex = 0;
    BGMChangeState _bgmChangeState = BGMChangeState::NONE;
    float _fadeTime = 0.0f;
    float _fadeSfxTime = 0.0f;
    int _closeQueueIndex = 0;
    int _playSFXCount = 0;
    float _systemSfxVolume = 1.0f;
    float _systemMusicVolume = 1.0f;
    float _fadeStep = 0.0f;
    float _fadeSfxStep = 0.0f;
    float _timeScale = 1.0f;
    float _battleSpeed = 1.0f;
    std::array<int, kSfxCount> _sfxIndexes{};
    // The path whose loader reference each slot holds (empty: none). A Path
    // that a caller filled in but that was never loaded holds nothing.
    std::array<std::string, kSfxCount> _sfxHeld;
    std::array<std::string, 2> _bgmHeld;
    bool _sfxLoaded = false;
    AudioSettings _settings;
};

}  // namespace orv
