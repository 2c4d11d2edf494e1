/*
 * Plays an effect's sounds, each after its own delay. Restart stops everything and then starts a
 * pair or sets it WAITING; Update counts the delays down, starts the due sounds and returns ended
 * ones to STOP. A started pair holds the manager's slot together with the ticket PlaySFX returned.
 * Slots are reused, so both are needed to tell whether the sound in a slot is still this pair's.
 */
#include "effects/AudioController.h"

#include "audio/AudioManager.h"
#include "engine/Time.h"
#include "engine/scene/SceneObject.h"

namespace orv {

namespace {

// Whether the pair's own play still sounds: the slot may have been handed
// to another request since (its ticket moved on).
bool SourcePlays(const AudioController::AudioPair& pair) {
    engine::AudioSource* source = pair.ci ? pair.ci->Au.Get() : nullptr;
    return source && pair.ci->refTimes == pair.refTimes && source->isPlaying();
}

}  // namespace

AudioController::AudioController(const AudioController& other)
    : Behaviour(other), startOnEnable(other.startOnEnable), mSpeed(other.mSpeed) {
    audioPairs.reserve(other.audioPairs.size());
    for (const auto& pair : other.audioPairs) {
        if (!pair) {
            audioPairs.push_back(nullptr);
            continue;
        }
        // Slot, ticket, timer and play state keep their defaults, so stopping the copy cannot end
        // a sound of the original.
        auto copy = std::make_shared<AudioPair>();
        copy->source = pair->source;
        copy->loop = pair->loop;
        copy->delayTime = pair->delayTime;
        copy->volume = pair->volume;
        audioPairs.push_back(std::move(copy));
    }
}

void AudioController::OnEnable() {
    if (startOnEnable) {
        Restart();
    }
}

void AudioController::OnDisable() {
    Stop();
}

void AudioController::OnDestroy() {
    Stop();
}

void AudioController::Stop() {
    for (const auto& pair : audioPairs) {
        if (!pair || pair->playState == PlayState::STOP) {
            continue;
        }
        pair->playState = PlayState::STOP;
        if (pair->ci && pair->refTimes >= 0) {
            // Stop also runs on destruction, so it copes with having no manager; the pair lets go
            // of its slot either way.
            if (AudioManager* manager = AudioManager::Existing()) {
                manager->StopSFX(pair->ci, pair->refTimes, false);
            }
            pair->ci.reset();
            pair->refTimes = -1;
        }
    }
}

bool AudioController::StartSound(AudioPair& pair) {
    pair.ci.reset();
    std::shared_ptr<ClipInfo> slot = AudioManager::Instance()->GetEmptyAudioInfo();
    if (!slot) {
        return false;  // sound is switched off
    }
    slot->Type = SoundType::NONE;
    slot->Clip = pair.source.Get();
    slot->Pitch = mSpeed;
    slot->Loop = pair.loop;
    slot->Volume = pair.volume;
    slot->PlayObj = GetSceneObject()->GetTransform();
    // A negative ticket means that the sound did not start. The pair takes the slot only after
    // that check, so a failed start leaves it without one.
    pair.refTimes = AudioManager::Instance()->PlaySFX(slot);
    if (pair.refTimes < 0) {
        return false;
    }
    pair.ci = std::move(slot);
    return true;
}

void AudioController::Restart() {
    Stop();
    for (const auto& pair : audioPairs) {
        if (!pair) {
            continue;
        }
        // A zero or negative delay starts the sound within this call.
        if (pair->delayTime > 0.0f) {
            pair->delayTimer = pair->delayTime;
            pair->playState = PlayState::WAITING;
        } else {
            pair->playState = StartSound(*pair) ? PlayState::PLAYING : PlayState::STOP;
        }
    }
}

void AudioController::Update() {
    for (const auto& pair : audioPairs) {
        if (!pair) {
            continue;
        }
        if (pair->playState == PlayState::WAITING) {
            // The delay runs at the effect's speed: 1 second at speed 2 is over after half a
            // second, and at speed 0 it does not advance.
            pair->delayTimer -= engine::Time::deltaTime * mSpeed;
            if (pair->delayTimer <= 0.0f) {
                pair->delayTimer = -1.0f;
                pair->playState = StartSound(*pair) ? PlayState::PLAYING : PlayState::STOP;
            }
        } else if (pair->playState == PlayState::PLAYING && !SourcePlays(*pair)) {
            // Stop skips pairs in this state, so a slot that now serves another request is left
            // alone.
            pair->playState = PlayState::STOP;
        }
    }
}

void AudioController::UpdateSpeed(float speed) {
    if (speed == mSpeed) {
        return;
    }
    mSpeed = speed;
    for (const auto& pair : audioPairs) {
        // Waiting sounds need nothing here: their countdown and StartSound both read mSpeed.
        if (pair && pair->playState == PlayState::PLAYING && SourcePlays(*pair)) {
            if (engine::AudioSource* source = pair->ci->Au.Get()) {
                source->SetPitch(mSpeed);
            }
            // Keeps the slot's record in step with the source that was just changed.
            pair->ci->Pitch = mSpeed;
        }
    }
}

}  // namespace orv
