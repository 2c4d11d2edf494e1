/*
 * Owns the game's audio sources: two for music on a persistent holder object, and a fixed pool of
 * effect sources cloned from one template under that holder. The instance is created on first use,
 * and the run slot then calls LoadSFXObj to fill the pool; until that has happened, SFXSlot
 * returns null. Update advances the music transition and the fade-out jobs each frame. Reset stops
 * the sources, releases their clips and drops the instance, so the next use starts with a new one.
 */
#include "audio/AudioManager.h"

#include <algorithm>

#include "core/log/OrvLog.h"
#include "engine/Format.h"
#include "engine/Time.h"
#include "engine/scene/Transform.h"
#include "res/ResManager.h"
#include "res/ResModule.h"
#include "res/lifetime/CacheNoClear.h"
#include "res/lifetime/ReleaseOnDestroy.h"

namespace orv {

using engine::AudioSource;
using engine::SceneObject;

namespace {

// Looks the manager up on each run instead of keeping a pointer, because Reset replaces the
// instance while this static slot lives on.
class AudioRunSlot final : public IManager {
public:
    void Reset() override {}
    void Run() override { AudioManager::Instance()->LoadSFXObj(); }
};

// The template instance, loaded through the facade with its loader held by
// the instance; a plain emitter when the game ships no template.
SceneObject* InstantiateTemplate(SceneObject* holder) {
    const std::string path = AudioManager::SfxTemplatePath;
    SceneObject* instance = nullptr;
    // When this lookup fails, no load is tried and the plain emitter below is built.
    if (ResModule::GetResInfo(ResModule::GetABUrl(path, false), false, false)) {
        ResManager::LoadAsset<SceneObject>(
            path,
            [&](bool success, engine::Object* obj, const std::shared_ptr<AbstractLoader>& loader) {
                auto* original = engine::Cast<SceneObject>(obj);
                if (!success || !original) {
                    if (loader) {
                        // Without an instance nothing would hold the loader, so it is released
                        // here.
                        loader->Release();
                    }
                    return;
                }
                instance = engine::Object::Instantiate(original, holder->GetTransform(), false);
                instance->SetName(original->Name());
                ReleaseOnDestroy::Register<CacheNoClear>(instance, loader);
            });
    }
    if (instance && !instance->GetComponent<AudioSource>()) {
        OrvLog::LogWarning(
            "AudioManager",
            "Templates/Audio/SFX has no audio source; a plain emitter plays the effects");
        engine::Object::DestroyImmediate(instance);
        // Cleared so that the fallback below runs; callers can then rely on the result having an
        // AudioSource.
        instance = nullptr;
    }
    if (!instance) {
        instance = SceneObject::Create("SFX");
        instance->GetTransform()->SetParent(holder->GetTransform(), false);
        instance->AddComponent<AudioSource>();
    }
    return instance;
}

}  // namespace

AudioManager* AudioManager::Instance() {
    // The raw pointer is valid only until Reset; use SharedInstance to keep the manager alive for
    // longer.
    return SharedInstance().get();
}

std::shared_ptr<AudioManager> AudioManager::SharedInstance() {
    if (!_instance) {
        _instance = std::make_shared<AudioManager>();
    }
    return _instance;
}

IManager& AudioManager::RunSlot() {
    static AudioRunSlot slot;
    return slot;
}

AudioManager::AudioManager() {
    AudioSource::DeclareFields();
    SceneObject* holder = SceneObject::Create("AudioController");
    engine::Object::DontDestroyOnLoad(holder);
    _audioController = holder;
    for (int i = 0; i < 2; ++i) {
        _bgmSources[i] = std::make_shared<ClipInfo>(i, holder->AddComponent<AudioSource>());
    }
}

AudioManager::~AudioManager() = default;

void AudioManager::Reset() {
    // Reads _instance directly, since Instance() would create a manager just to tear it down.
    AudioManager* manager = _instance.get();
    if (!manager) {
        return;
    }
    for (int i = 0; i < 2; ++i) {
        ClipInfo& slot = *manager->_bgmSources[i];
        if (AudioSource* source = slot.Au.Get()) {
            source->Stop();
            source->SetClip(nullptr);
        }
        slot.Clip = nullptr;
        manager->UnloadBGM(i);
    }
    // The effect slots are filled only by LoadSFXObj, so before that there is nothing here to
    // dereference.
    if (manager->_sfxLoaded) {
        for (int i = 0; i < kSfxCount; ++i) {
            ClipInfo& slot = *manager->_sfxSources[i];
            if (AudioSource* source = slot.Au.Get()) {
                source->Stop();
                source->SetClip(nullptr);
            }
            // The release goes by Path, so before the slot is cleared.
            manager->UnloadSFX(i);
            slot.Clear();
        }
    }
    if (SceneObject* holder = manager->_audioController.Get()) {
        // The music sources sit on this holder and the effect objects are parented to it, so it
        // goes last, after the slots have let go of their clips.
        engine::Object::DestroyImmediate(holder);
    }
    _instance.reset();
}

void AudioManager::LoadSFXObj() {
    SceneObject* holder = _audioController.Get();
    // A second call does nothing, so the pool is built once per instance.
    if (_sfxLoaded || !holder) {
        return;
    }
    SceneObject* original = InstantiateTemplate(holder);
    for (int i = 0; i < kSfxCount; ++i) {
        SceneObject* copy = engine::Object::Instantiate(original, holder->GetTransform(), false);
        // Pads to two digits: index 3 becomes SFX03.
        copy->SetName((i < 10 ? "SFX0" : "SFX") + std::to_string(i));
        _sfxSources[i] = std::make_shared<ClipInfo>(i, copy->GetComponent<AudioSource>());
    }
    // Switched off only after the cloning, so the copies are not made from an inactive object. It
    // is kept rather than destroyed because the template's loader is registered on it.
    original->SetActive(false);
    _sfxLoaded = true;
}

std::shared_ptr<ClipInfo> AudioManager::SFXSlot(int index) const {
    if (!_sfxLoaded || index < 0 || index >= kSfxCount) {
        return nullptr;
    }
    return _sfxSources[index];
}

bool AudioManager::IsSlotBusy(int index) const {
    // An index out of range counts as not busy.
    return index >= 0 && index < kSfxCount && _sfxIndexes[index] == 1;
}

bool AudioManager::HasClip(const ClipInfo& slot) {
    AudioSource* source = slot.Au.Get();
    return source && source->clip();
}

float AudioManager::MusicFormula(const ClipInfo& slot) {
    // The three factors multiply: 0.5 system, 0.8 user and 0.5 slot volume give 0.2.
    return _systemMusicVolume * MusicVolume() * slot.Volume;
}

float AudioManager::EffectFormula(const ClipInfo& slot) {
    // IgnoreSysVolume drops only the system factor; the slot and user volumes still apply. With
    // 0.5 for all three the result is 0.125, or 0.25 when the flag is set.
    return (slot.IgnoreSysVolume ? 1.0f : _systemSfxVolume) * slot.Volume * SoundVolume();
}

void AudioManager::SetMusicOn(bool on) {
    // Playback is switched only when the settings call returns true.
    if (_settings.SetMusicOn(on)) {
        SwitchMusic(on);
    }
}

void AudioManager::SetMusicVolume(float volume) {
    // Out-of-range input is clamped, so 1.5 is stored as 1. Both music sources then get the new
    // level at once.
    _settings.SetMusicVolume(std::clamp(volume, 0.0f, 1.0f));
    for (auto& slot : _bgmSources) {
        if (AudioSource* source = slot->Au.Get()) {
            source->SetVolume(MusicFormula(*slot));
        }
    }
}

void AudioManager::SetSoundVolume(float volume) {
    // Only the setting changes here; EffectFormula picks it up the next time it is evaluated.
    _settings.SetSoundVolume(std::clamp(volume, 0.0f, 1.0f));
}

void AudioManager::Update() {
    const float dt = engine::Time::deltaTime;
    UpdateTransition(dt);
    // Runs before the fade-out jobs, so a source that a job stops in this frame has not been
    // stopped yet when the count is made.
    CountPlaying();
    for (auto& job : _closeQueues) {
        job.Update(dt);
    }
    ApplyTimeScale();
}

}  // namespace orv
